#include "core/rules/EditorRules.h"

#include <QFileInfo>

#include <QRegularExpression>

namespace pryx {

namespace {
const QString kSetExtension = QStringLiteral(".TQ2");
constexpr int kDefaultSeconds = 20;
constexpr int kFewestSeconds = 5;
constexpr int kMostSeconds = 60;
} // namespace

int SecondsValue(const QString &text)
{
    // The number at the start of the text, as far as it reads as one.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*([-+]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch match = leadingNumber.match(text);
    if (!match.hasMatch())
        return 0;
    const double value = match.captured(1).toDouble();
    if (value > 32767.0 || value < -32768.0)
        return 0;
    return qRound(value);
}

QString SecondsOnLeaving(const QString &text)
{
    const int value = SecondsValue(text);
    if (value < kFewestSeconds || value > kMostSeconds)
        return QString::number(kDefaultSeconds);
    return QString::number(value);
}

QString FileBaseOf(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? path : path.left(dot);
}

QString FolderWithSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

SaveProposal ProposeSaveLocation(const QString &fileBase, const QString &fallbackFolder)
{
    const qsizetype slash = fileBase.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {FolderWithSeparator(fallbackFolder), fileBase};
    // The root folder keeps its one "/".
    const QString folder = slash == 0 ? QStringLiteral("/") : fileBase.left(slash);
    return {FolderWithSeparator(folder), fileBase.mid(slash + 1)};
}

QString WithSetExtension(const QString &fileName)
{
    if (fileName.endsWith(kSetExtension, Qt::CaseInsensitive))
        return fileName;
    return fileName + kSetExtension;
}

bool FolderTakesNewFiles(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

} // namespace pryx
