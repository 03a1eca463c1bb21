/*
 * Holds the editor's text rules as functions without shared mutable state: each result depends on
 * its arguments, apart from the folder test, which asks the file system. The seconds field is
 * parsed first and then checked against its range. Save locations are built from a file base by
 * splitting at the last slash and normalising the separator. The check for missing parts walks the
 * set in field order and names each gap through the same helper, so that its wording stays
 * uniform.
 */
#include "core/rules/EditorRules.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace pryx {

namespace {
const QString kSetExtension = QStringLiteral(".TQ2");
const QString kCsvExtension = QStringLiteral(".csv");
const QString kEditorCaption = QStringLiteral("Question Editor/Creator");
constexpr int kDefaultSeconds = 20;
constexpr int kFewestSeconds = 5;
constexpr int kMostSeconds = 60;
} // namespace

// Text after the leading number is ignored, so "12 sec" gives 12 and ".5" gives 1 after rounding.
// A comma ends the number: "7,9" gives 7.
int SecondsValue(const QString &text)
{
    // The number at the start of the text, as far as it reads as one.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*([-+]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch match = leadingNumber.match(text);
    if (!match.hasMatch())
        return 0;
    const double value = match.captured(1).toDouble();
    // Anything outside the 16-bit range counts as no number. The test comes before qRound, so a
    // huge run of digits never reaches the conversion to int.
    if (value > 32767.0 || value < -32768.0)
        return 0;
    return qRound(value);
}

QString SecondsOnLeaving(const QString &text)
{
    // The limits are applied after rounding: "4.5" becomes 5 and is kept, while "4.4" becomes 4
    // and is replaced by the default. Empty text arrives as 0 and takes the default too.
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

// "/home/quiz/set1" splits into "/home/quiz/" and "set1". A base without a slash is a bare name,
// so the fallback supplies the folder.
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
    // A path that does not exist, or that names a file, fails the isDir test.
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

QString WithCsvExtension(const QString &fileName)
{
    if (fileName.endsWith(kCsvExtension, Qt::CaseInsensitive))
        return fileName;
    return fileName + kCsvExtension;
}

QString ClueName(int round, int category, int pair, bool question)
{
    const QString field = (question ? QStringLiteral("Question %1") : QStringLiteral("Answer %1")).arg(pair + 1);
    // The final has a single category, so `category` is ignored here.
    if (round >= kFinalRoundIndex)
        return QStringLiteral("Final, ") + field;
    return QStringLiteral("Round %1, Cat. %2, ").arg(round + 1).arg(category + 1) + field;
}

QStringList MissingParts(const QuestionSet &set)
{
    const auto empty = [](const QString &text) { return text.trimmed().isEmpty(); };
    QStringList missing;
    // Any RoundCount other than 2 is treated as one round.
    const int rounds = set.RoundCount == 2 ? 2 : 1;
    for (int r = 0; r < rounds; ++r) {
        const auto &categories = set.Categories[size_t(r)];
        // The clamp keeps the iterator range and the loops inside the six categories even when the
        // set carries an odd count. With a count of 0 the round reports nothing.
        const int count = std::clamp<int>(set.CategoryCount[size_t(r)], 0, 6);
        const bool anyTitle = std::any_of(categories.cbegin(), categories.cbegin() + count,
                                          [&](const CategoryEntry &entry) { return !empty(entry.Title); });
        if (count > 0 && !anyTitle)
            missing << QStringLiteral("Round %1: no category has a title").arg(r + 1);
        for (int c = 0; c < count; ++c) {
            const CategoryEntry &entry = categories[size_t(c)];
            // Titles are listed singly only when the round has at least one; otherwise the line
            // above already covers them all.
            if (anyTitle && empty(entry.Title))
                missing << QStringLiteral("Round %1, Cat. %2, Cat. Title").arg(r + 1).arg(c + 1);
            for (int j = 0; j < 5; ++j) {
                if (empty(entry.Answers[size_t(j)]))
                    missing << ClueName(r, c, j, false);
                if (empty(entry.Questions[size_t(j)]))
                    missing << ClueName(r, c, j, true);
            }
        }
    }
    // The final uses slot 0 for its category, answer and question, and is checked whatever the
    // round count.
    const CategoryEntry &final = set.Categories[kFinalRoundIndex][0];
    if (empty(final.Title))
        missing << QStringLiteral("Final, Cat. Title");
    if (empty(final.Answers[0]))
        missing << ClueName(kFinalRoundIndex, 0, 0, false);
    if (empty(final.Questions[0]))
        missing << ClueName(kFinalRoundIndex, 0, 0, true);
    return missing;
}

QString ListedAtMost(const QStringList &lines, int most)
{
    // With `most` at 10, ten lines are shown whole, while twelve become the first ten and "...and
    // 2 more".
    if (lines.size() <= most)
        return lines.join(QStringLiteral("\r\n"));
    QStringList shown = lines.mid(0, most);
    shown << QStringLiteral("...and %1 more").arg(lines.size() - most);
    return shown.join(QStringLiteral("\r\n"));
}

QString EditorCaption(const QString &fileName, bool modified)
{
    QString caption = kEditorCaption;
    if (!fileName.isEmpty())
        caption += QStringLiteral(" - ") + fileName;
    if (modified)
        caption += QLatin1Char('*');
    return caption;
}

QStringList BlankColumnsNotes(int categoryCount)
{
    // Counts below 1 also give no note, so the wordings below deal with 1 to 5.
    if (categoryCount < 1 || categoryCount >= 6)
        return {};
    if (categoryCount == 5) {
        return {QStringLiteral("The board leaves column 6 blank"), QStringLiteral("Column 6 blank on the board"),
                QStringLiteral("Column 6 stays blank"), QStringLiteral("Col. 6 blank")};
    }
    if (categoryCount == 4) {
        return {QStringLiteral("The board leaves columns 5 and 6 blank"),
                QStringLiteral("Columns 5 and 6 blank on the board"), QStringLiteral("Columns 5 and 6 stay blank"),
                QStringLiteral("Cols. 5-6 blank")};
    }
    // Reached for counts 1 to 3; a count of 3 gives "columns 4 to 6".
    const QString first = QString::number(categoryCount + 1);
    return {QStringLiteral("The board leaves columns %1 to 6 blank").arg(first),
            QStringLiteral("Columns %1 to 6 blank on the board").arg(first),
            QStringLiteral("Columns %1 to 6 stay blank").arg(first), QStringLiteral("Cols. %1-6 blank").arg(first)};
}

} // namespace pryx
