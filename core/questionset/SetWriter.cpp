#include "core/questionset/SetWriter.h"

#include "core/questionset/SafeFile.h"
#include "core/questionset/TextEncoding.h"

#include <algorithm>

namespace pryx {
namespace {

void AppendCategoryTitles(QStringList &lines, const std::array<CategoryEntry, 6> &round, int count)
{
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("Category%1=").arg(i) + round[i].Title;
}

void AppendCategorySections(QStringList &lines, const std::array<CategoryEntry, 6> &round, int count, int roundNumber)
{
    for (int i = 0; i < count; ++i) {
        lines << QString() << QStringLiteral("[Round%1Category%2]").arg(roundNumber).arg(i);
        for (int j = 0; j < 5; ++j) {
            lines << QStringLiteral("Answer%1=").arg(j) + round[i].Answers[j];
            lines << QStringLiteral("Question%1=").arg(j) + round[i].Questions[j];
            // Only a clue with a picture or a clip gets the key, so sets
            // without them keep the bytes that older copies of the game read.
            if (!round[i].Pictures[j].isEmpty())
                lines << QStringLiteral("Picture%1=").arg(j) + round[i].Pictures[j];
            if (!round[i].AudioClips[j].isEmpty())
                lines << QStringLiteral("Audio%1=").arg(j) + round[i].AudioClips[j];
            if (!round[i].VideoClips[j].isEmpty())
                lines << QStringLiteral("Video%1=").arg(j) + round[i].VideoClips[j];
        }
    }
}

// A count as the writer uses it: never more categories than a round holds.
int UsableCount(int16_t count)
{
    return std::clamp<int>(count, 0, 6);
}

} // namespace

QStringList SetFileLines(const QuestionSet &set)
{
    QStringList lines;
    const auto &round1 = set.Categories[0];
    const auto &round2 = set.Categories[1];
    const CategoryEntry &final = set.Categories[kFinalRoundIndex][0];
    const int count1 = UsableCount(set.CategoryCount[0]);
    const int count2 = UsableCount(set.CategoryCount[1]);

    lines << QStringLiteral("[Round1]");
    lines << QStringLiteral("Description=") + set.Description;
    lines << QStringLiteral("Timer=") + QString::number(set.Timer);
    AppendCategoryTitles(lines, round1, count1);
    AppendCategorySections(lines, round1, count1, 1);
    if (set.RoundCount == 2) {
        lines << QString() << QStringLiteral("[Round2]");
        AppendCategoryTitles(lines, round2, count2);
        AppendCategorySections(lines, round2, count2, 2);
    }
    lines << QString() << QStringLiteral("[Final]");
    lines << QStringLiteral("Category=") + final.Title;
    lines << QStringLiteral("Answer=") + final.Answers[0];
    lines << QStringLiteral("Question=") + final.Questions[0];
    if (!final.Pictures[0].isEmpty())
        lines << QStringLiteral("Picture=") + final.Pictures[0];
    // The final has no video: its picture and thinking music stay.
    if (!final.AudioClips[0].isEmpty())
        lines << QStringLiteral("Audio=") + final.AudioClips[0];
    return lines;
}

namespace {

QByteArray EncodedSetFile(const QuestionSet &set, bool &utf8)
{
    const QString text = SetFileLines(set).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QByteArray bytes;
    // Windows-1252 keeps the file readable by older copies of the game; but
    // bytes that also read as UTF-8 would come back as other letters.
    utf8 = false;
    if (EncodeWindows1252(text, bytes)) {
        const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
        if (ascii || !IsValidUtf8(bytes))
            return bytes;
    }
    utf8 = true;
    return text.toUtf8();
}

} // namespace

QByteArray SetFileBytes(const QuestionSet &set)
{
    bool utf8 = false;
    return EncodedSetFile(set, utf8);
}

bool SetFileUsesUtf8(const QuestionSet &set)
{
    bool utf8 = false;
    EncodedSetFile(set, utf8);
    return utf8;
}

WriteResult WriteSetFile(const QString &path, const QuestionSet &set)
{
    return WriteFileSafely(path, SetFileBytes(set));
}

WriteResult WriteFileSafely(const QString &path, const QByteArray &bytes)
{
    const FileError error = ReplaceFile(path, bytes);
    WriteResult result;
    result.ok = !error;
    result.errorNumber = error.number;
    result.errorText = error.text;
    return result;
}

} // namespace pryx
