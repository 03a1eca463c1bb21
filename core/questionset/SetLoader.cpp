#include "core/questionset/SetLoader.h"

#include "core/questionset/ProfileReader.h"

#include <limits>

namespace pryx {
namespace {

const QString kNothing = QStringLiteral("Nothing");
const QString kNoneMark = QStringLiteral("-> NONE <-");
const QString kPictureKey = QStringLiteral("Picture");
// The default that tells a missing key from a present one: no value holds a
// line break.
const QString kAbsent = QStringLiteral("\n-absent-\n.");

struct PairKeys {
    QString answer;   // key that holds the clue
    QString question; // key that holds the reply
};

PairKeys PairKeysFor(const QString &path)
{
    if (IsLegacySetPath(path))
        return {QStringLiteral("Question"), QStringLiteral("Answer")};
    return {QStringLiteral("Answer"), QStringLiteral("Question")};
}

// Titles 1..5 of a round; the first missing or empty one ends the list.
// Returns the round's category count.
int16_t ReadFurtherTitles(const QString &path, const QString &roundSection, std::array<CategoryEntry, 6> &round)
{
    for (int i = 1; i < 6; ++i) {
        const QString title = ReadProfileValue(roundSection, QStringLiteral("Category%1").arg(i), kNoneMark, path);
        if (title == kNoneMark) {
            round[i].Title.clear();
            return int16_t(i);
        }
        round[i].Title = title;
    }
    return 6;
}

void ReadPairs(const QString &path, const PairKeys &keys, int roundNumber, int count,
               std::array<CategoryEntry, 6> &round)
{
    for (int i = 0; i < count; ++i) {
        const QString section = QStringLiteral("Round%1Category%2").arg(roundNumber).arg(i);
        for (int j = 0; j < 5; ++j) {
            round[i].Answers[j] = ReadProfileValue(section, keys.answer + QString::number(j), kNothing, path);
            round[i].Questions[j] = ReadProfileValue(section, keys.question + QString::number(j), kNothing, path);
            round[i].Pictures[j] = ReadProfileValue(section, kPictureKey + QString::number(j), QString(), path);
        }
    }
}

// A value as the file holds it: empty stays empty; a missing key gives `fallback`.
QString ValueAsWritten(const QString &section, const QString &key, const QString &fallback, const QString &path)
{
    const QString value = ProfileLookup(section, key, kAbsent, path);
    return value == kAbsent ? fallback : value;
}

bool KeyPresent(const QString &section, const QString &key, const QString &path)
{
    return ProfileLookup(section, key, kAbsent, path) != kAbsent;
}

// Titles 1..5 of a round while their keys are present; returns the count.
int16_t ReadTitlesAsWritten(const QString &path, const QString &roundSection, std::array<CategoryEntry, 6> &round)
{
    for (int i = 1; i < 6; ++i) {
        const QString title = ProfileLookup(roundSection, QStringLiteral("Category%1").arg(i), kAbsent, path);
        if (title == kAbsent)
            return int16_t(i);
        round[i].Title = title;
    }
    return 6;
}

void ReadPairsAsWritten(const QString &path, const PairKeys &keys, int roundNumber, int count,
                        std::array<CategoryEntry, 6> &round)
{
    for (int i = 0; i < count; ++i) {
        const QString section = QStringLiteral("Round%1Category%2").arg(roundNumber).arg(i);
        for (int j = 0; j < 5; ++j) {
            const QString number = QString::number(j);
            round[i].Answers[j] = ValueAsWritten(section, keys.answer + number, kNothing, path);
            round[i].Questions[j] = ValueAsWritten(section, keys.question + number, kNothing, path);
            round[i].Pictures[j] = ValueAsWritten(section, kPictureKey + number, QString(), path);
        }
    }
}

} // namespace

bool IsLegacySetPath(const QString &path)
{
    return path.right(4).compare(QLatin1String(".TQA"), Qt::CaseInsensitive) == 0 && path.size() >= 4;
}

int16_t EditorTimerValue(const QString &timerText)
{
    constexpr int16_t kFallback = 20;
    const QString text = timerText.trimmed();
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    if (i == text.size())
        return kFallback;
    for (qsizetype k = i; k < text.size(); ++k) {
        if (text[k] < u'0' || text[k] > u'9')
            return kFallback;
    }
    bool ok = false;
    const short value = text.toShort(&ok);
    if (!ok || value < 5 || value > 60)
        return kFallback;
    return value;
}

void LoadSetFile(const QString &path, QuestionSet &set)
{
    const PairKeys keys = PairKeysFor(path);
    const QString round1 = QStringLiteral("Round1");
    const QString round2 = QStringLiteral("Round2");
    const QString final = QStringLiteral("Final");

    set.Description = ReadProfileValue(round1, QStringLiteral("Description"), QString(), path);
    set.Timer = EditorTimerValue(ReadProfileValue(round1, QStringLiteral("Timer"), QString(), path));

    auto &first = set.Categories[0];
    first[0].Title = ReadProfileValue(round1, QStringLiteral("Category0"), kNothing, path);
    set.CategoryCount[0] = ReadFurtherTitles(path, round1, first);
    ReadPairs(path, keys, 1, set.CategoryCount[0], first);

    auto &second = set.Categories[1];
    const QString secondTitle = ReadProfileValue(round2, QStringLiteral("Category0"), kNoneMark, path);
    if (secondTitle == kNoneMark) {
        set.RoundCount = 1;
        second[0].Title.clear();
    } else {
        set.RoundCount = 2;
        second[0].Title = secondTitle;
        set.CategoryCount[1] = ReadFurtherTitles(path, round2, second);
        ReadPairs(path, keys, 2, set.CategoryCount[1], second);
    }

    CategoryEntry &last = set.Categories[kFinalRoundIndex][0];
    last.Title = ReadProfileValue(final, QStringLiteral("Category"), kNoneMark, path);
    last.Answers[0] = ReadProfileValue(final, keys.answer, kNothing, path);
    last.Questions[0] = ReadProfileValue(final, keys.question, kNothing, path);
    last.Pictures[0] = ReadProfileValue(final, kPictureKey, QString(), path);
}

QuestionSet LoadSetFile(const QString &path)
{
    QuestionSet set;
    LoadSetFile(path, set);
    return set;
}

QuestionSet ReadSetAsWritten(const QString &path)
{
    const PairKeys keys = PairKeysFor(path);
    const QString round1 = QStringLiteral("Round1");
    const QString round2 = QStringLiteral("Round2");
    const QString final = QStringLiteral("Final");
    QuestionSet set;

    set.Description = ValueAsWritten(round1, QStringLiteral("Description"), QString(), path);
    set.Timer = EditorTimerValue(ProfileLookup(round1, QStringLiteral("Timer"), QString(), path));

    auto &first = set.Categories[0];
    first[0].Title = ValueAsWritten(round1, QStringLiteral("Category0"), kNothing, path);
    set.CategoryCount[0] = ReadTitlesAsWritten(path, round1, first);
    ReadPairsAsWritten(path, keys, 1, set.CategoryCount[0], first);

    auto &second = set.Categories[1];
    if (KeyPresent(round2, QStringLiteral("Category0"), path)) {
        set.RoundCount = 2;
        second[0].Title = ProfileLookup(round2, QStringLiteral("Category0"), QString(), path);
        set.CategoryCount[1] = ReadTitlesAsWritten(path, round2, second);
        ReadPairsAsWritten(path, keys, 2, set.CategoryCount[1], second);
    } else {
        set.RoundCount = 1;
    }

    CategoryEntry &last = set.Categories[kFinalRoundIndex][0];
    last.Title = ValueAsWritten(final, QStringLiteral("Category"), kNoneMark, path);
    last.Answers[0] = ValueAsWritten(final, keys.answer, kNothing, path);
    last.Questions[0] = ValueAsWritten(final, keys.question, kNothing, path);
    last.Pictures[0] = ValueAsWritten(final, kPictureKey, QString(), path);
    return set;
}

} // namespace pryx
