/*
 * Keeps the room view flag in a per-user INI file, opened afresh by each call.
 */
#include "game/Preferences.h"

#include <QSettings>

namespace pryx {

namespace {

const QString kRoomViewKey = QStringLiteral("view/roomScoreboard");

QSettings Settings()
{
    // QSettings cannot be copied; returning the temporary directly builds it in the caller.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("PryxTriv"),
                     QStringLiteral("PryxTriv"));
}

} // namespace

std::optional<bool> SettingsPreferences::roomView() const
{
    // A stored false must stay apart from no choice yet.
    const QSettings settings = Settings();
    if (!settings.contains(kRoomViewKey))
        return std::nullopt;
    return settings.value(kRoomViewKey).toBool();
}

void SettingsPreferences::setRoomView(bool on)
{
    QSettings settings = Settings();
    settings.setValue(kRoomViewKey, on);
}

} // namespace pryx
