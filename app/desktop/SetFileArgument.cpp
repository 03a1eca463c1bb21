/*
 * Turns one path into a verdict. The path is made absolute, the file is read into a single
 * snapshot, and the name alone picks the test that snapshot must pass. The result starts as
 * Refused, so the early returns only have to fill in the message.
 */
#include "app/desktop/SetFileArgument.h"

#include "core/questionset/Catalogue.h"
#include "core/questionset/ProfileReader.h"
#include "core/questionset/SetLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace pryx {

SetFileArgument CheckSetFileArgument(const QString &argument)
{
    SetFileArgument result;
    result.path = QFileInfo(argument).absoluteFilePath();
    const QString shown = QDir::toNativeSeparators(result.path);
    const ProfileSnapshot file = ProfileSnapshot::Read(result.path);
    if (file.error()) {
        result.problem =
            QCoreApplication::translate("PryxTriv", "%1 cannot be opened: %2.").arg(shown, file.error().text);
        return result;
    }
    const bool older = IsLegacySetPath(result.path);
    // The loader needs somewhere to put the set; only its count matters here, and the set is
    // dropped on return.
    QuestionSet set;
    const bool isSet =
        older
            ? LoadSetFile(file, true, set) > 0
            : IsValidDescription(file.lookup(QStringLiteral("Round1"), QStringLiteral("Description"), kNoDescription));
    if (!isSet) {
        result.problem =
            QCoreApplication::translate("PryxTriv", "%1 is not a question set the game can read.").arg(shown);
        return result;
    }
    result.kind = older ? SetFileArgument::OlderFormat : SetFileArgument::Playable;
    return result;
}

} // namespace pryx
