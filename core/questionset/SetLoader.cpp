/*
 * Fills a QuestionSet from one ProfileSnapshot of a set file, under two sets of rules. The
 * LoadSetFile overloads follow the editor: SetReader swaps an empty value for its default and
 * counts the keys that were present, and the count is what ReadSetFile uses to tell a set from
 * some other file. ReadSetAsWritten keeps empty values and goes by whether a key is present. In
 * both, a round's titles are read before its clues, because the title count decides which clue
 * sections are looked up. The path's ending decides which key names the clue and which the reply.
 */
#include "core/questionset/SetLoader.h"

#include "core/questionset/ProfileReader.h"

#include <limits>

namespace pryx {
namespace {

const QString kNothing = QStringLiteral("Nothing");
// Serves both as the default for a missing title and as the mark that ends a list, so under the
// editor's rules a file that spells out this very text as a title ends the list too.
const QString kNoneMark = QStringLiteral("-> NONE <-");
const QString kPictureKey = QStringLiteral("Picture");
const QString kAudioKey = QStringLiteral("Audio");
const QString kVideoKey = QStringLiteral("Video");

struct PairKeys {
    QString answer;   // key that holds the clue
    QString question; // key that holds the reply
};

// The two formats use the same two words with swapped meanings: the current one stores the clue
// under "Answer", the older one under "Question". Swapping the key names here lets the readers
// fill Answers and Questions without knowing the format.
PairKeys PairKeysFor(bool legacy)
{
    if (legacy)
        return {QStringLiteral("Question"), QStringLiteral("Answer")};
    return {QStringLiteral("Answer"), QStringLiteral("Question")};
}

// The editor's lookups (ReadProfileValue) in one snapshot, counting the keys
// that were there.
class SetReader {
public:
    explicit SetReader(const ProfileSnapshot &snapshot) : snapshot_(snapshot) {}

    QString value(const QString &section, const QString &key, const QString &defaultValue)
    {
        const std::optional<QString> found = snapshot_.find(section, key);
        if (!found)
            return defaultValue;
        // Counted before the test for emptiness, so a key that is there with an empty value still
        // counts as found although the default is returned.
        ++keysFound;
        return found->isEmpty() ? defaultValue : *found;
    }

    int keysFound = 0;

private:
    // Held by reference, so the snapshot must outlive the reader.
    const ProfileSnapshot &snapshot_;
};

// Titles 1..5 of a round; the first missing or empty one ends the list.
// Returns the round's category count.
int16_t ReadFurtherTitles(SetReader &reader, const QString &roundSection, std::array<CategoryEntry, 6> &round)
{
    // Title 0 is left to the caller, since its default differs between the rounds. With
    // "Category1" and "Category2" filled and "Category3" missing, entry 3 is cleared and 3 is
    // returned; a "Category4" further on is not looked up.
    for (int i = 1; i < 6; ++i) {
        const QString title = reader.value(roundSection, QStringLiteral("Category%1").arg(i), kNoneMark);
        if (title == kNoneMark) {
            round[i].Title.clear();
            return int16_t(i);
        }
        round[i].Title = title;
    }
    return 6;
}

// Reads five clues for each of the first `count` categories. Round 2, category 3, clue 0 comes
// from section "Round2Category3", in the current format with keys "Answer0" and "Question0".
// Entries from `count` on are not touched.
void ReadPairs(SetReader &reader, const PairKeys &keys, int roundNumber, int count, std::array<CategoryEntry, 6> &round)
{
    for (int i = 0; i < count; ++i) {
        const QString section = QStringLiteral("Round%1Category%2").arg(roundNumber).arg(i);
        for (int j = 0; j < 5; ++j) {
            round[i].Answers[j] = reader.value(section, keys.answer + QString::number(j), kNothing);
            round[i].Questions[j] = reader.value(section, keys.question + QString::number(j), kNothing);
            // Media values default to empty rather than "Nothing", because an empty value is what
            // marks a clue without a file.
            round[i].Pictures[j] = reader.value(section, kPictureKey + QString::number(j), QString());
            round[i].AudioClips[j] = reader.value(section, kAudioKey + QString::number(j), QString());
            round[i].VideoClips[j] = reader.value(section, kVideoKey + QString::number(j), QString());
        }
    }
}

// A value as the file holds it: empty stays empty; a missing key gives `fallback`.
QString ValueAsWritten(const ProfileSnapshot &file, const QString &section, const QString &key, const QString &fallback)
{
    return file.find(section, key).value_or(fallback);
}

// Titles 1..5 of a round while their keys are present; returns the count.
int16_t ReadTitlesAsWritten(const ProfileSnapshot &file, const QString &roundSection,
                            std::array<CategoryEntry, 6> &round)
{
    for (int i = 1; i < 6; ++i) {
        const std::optional<QString> title = file.find(roundSection, QStringLiteral("Category%1").arg(i));
        // Only a missing key ends the list, so an empty title, or one that reads "-> NONE <-", is
        // kept and counted.
        if (!title)
            return int16_t(i);
        round[i].Title = *title;
    }
    return 6;
}

void ReadPairsAsWritten(const ProfileSnapshot &file, const PairKeys &keys, int roundNumber, int count,
                        std::array<CategoryEntry, 6> &round)
{
    for (int i = 0; i < count; ++i) {
        const QString section = QStringLiteral("Round%1Category%2").arg(roundNumber).arg(i);
        for (int j = 0; j < 5; ++j) {
            const QString number = QString::number(j);
            round[i].Answers[j] = ValueAsWritten(file, section, keys.answer + number, kNothing);
            round[i].Questions[j] = ValueAsWritten(file, section, keys.question + number, kNothing);
            round[i].Pictures[j] = ValueAsWritten(file, section, kPictureKey + number, QString());
            round[i].AudioClips[j] = ValueAsWritten(file, section, kAudioKey + number, QString());
            round[i].VideoClips[j] = ValueAsWritten(file, section, kVideoKey + number, QString());
        }
    }
}

} // namespace

bool IsLegacySetPath(const QString &path)
{
    // Only the end of the path matters: "quiz.tqa" is legacy, "quiz.tqa.bak" is not. A path
    // shorter than four characters cannot match.
    return path.right(4).compare(QLatin1String(".TQA"), Qt::CaseInsensitive) == 0 && path.size() >= 4;
}

int16_t EditorTimerValue(const QString &timerText)
{
    constexpr int16_t kFallback = 20;
    const QString text = timerText.trimmed();
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    // Empty text, or a sign alone, has no digits to read.
    if (i == text.size())
        return kFallback;
    // The characters are checked before conversion so that only plain ASCII digits pass: "12.5"
    // and "30s" give 20 rather than a partial number.
    for (qsizetype k = i; k < text.size(); ++k) {
        if (text[k] < u'0' || text[k] > u'9')
            return kFallback;
    }
    bool ok = false;
    const short value = text.toShort(&ok);
    // A number too big for 16 bits, such as "70000", clears `ok` and gives 20. "+30" gives 30,
    // while "-7" and "61" parse but fall outside the range.
    if (!ok || value < 5 || value > 60)
        return kFallback;
    return value;
}

// The other overloads end here. Fields that are not looked up keep what `set` held, which is why
// the caller resets it first: with round 2 absent, its category count and its clues are left
// alone.
int LoadSetFile(const ProfileSnapshot &snapshot, bool legacy, QuestionSet &set)
{
    const PairKeys keys = PairKeysFor(legacy);
    const QString round1 = QStringLiteral("Round1");
    const QString round2 = QStringLiteral("Round2");
    const QString final = QStringLiteral("Final");
    SetReader reader(snapshot);

    set.Description = reader.value(round1, QStringLiteral("Description"), QString());
    set.Timer = EditorTimerValue(reader.value(round1, QStringLiteral("Timer"), QString()));

    auto &first = set.Categories[0];
    // The default here is "Nothing", not the none mark, so round 1 exists in any case and has at
    // least one category.
    first[0].Title = reader.value(round1, QStringLiteral("Category0"), kNothing);
    set.CategoryCount[0] = ReadFurtherTitles(reader, round1, first);
    ReadPairs(reader, keys, 1, set.CategoryCount[0], first);

    auto &second = set.Categories[1];
    const QString secondTitle = reader.value(round2, QStringLiteral("Category0"), kNoneMark);
    // A missing or empty first title means that there is no second round, even if the file has
    // further "Round2" keys or clue sections.
    if (secondTitle == kNoneMark) {
        set.RoundCount = 1;
        second[0].Title.clear();
    } else {
        set.RoundCount = 2;
        second[0].Title = secondTitle;
        set.CategoryCount[1] = ReadFurtherTitles(reader, round2, second);
        ReadPairs(reader, keys, 2, set.CategoryCount[1], second);
    }

    CategoryEntry &last = set.Categories[kFinalRoundIndex][0];
    // For the final the none mark is stored as the title itself; its clue and reply are read
    // regardless. The final's keys carry no number, as it has a single pair.
    last.Title = reader.value(final, QStringLiteral("Category"), kNoneMark);
    last.Answers[0] = reader.value(final, keys.answer, kNothing);
    last.Questions[0] = reader.value(final, keys.question, kNothing);
    last.Pictures[0] = reader.value(final, kPictureKey, QString());
    last.AudioClips[0] = reader.value(final, kAudioKey, QString());
    return reader.keysFound;
}

SetFileReading ReadSetFile(const QString &path)
{
    SetFileReading reading;
    const ProfileSnapshot snapshot = ProfileSnapshot::Read(path);
    reading.error = snapshot.error();
    // Runs even when the snapshot reports an error, so the caller must look at isSet() before
    // using the set.
    reading.keysFound = LoadSetFile(snapshot, IsLegacySetPath(path), reading.set);
    return reading;
}

void LoadSetFile(const QString &path, QuestionSet &set)
{
    // The temporary snapshot lives until the end of this statement, which covers the whole call
    // that refers to it.
    LoadSetFile(ProfileSnapshot::Read(path), IsLegacySetPath(path), set);
}

QuestionSet LoadSetFile(const QString &path)
{
    QuestionSet set;
    LoadSetFile(path, set);
    return set;
}

// Starts from a fresh set, so the entries past each round's count stay as constructed.
QuestionSet ReadSetAsWritten(const QString &path)
{
    const ProfileSnapshot file = ProfileSnapshot::Read(path);
    const PairKeys keys = PairKeysFor(IsLegacySetPath(path));
    const QString round1 = QStringLiteral("Round1");
    const QString round2 = QStringLiteral("Round2");
    const QString final = QStringLiteral("Final");
    QuestionSet set;

    set.Description = ValueAsWritten(file, round1, QStringLiteral("Description"), QString());
    set.Timer = EditorTimerValue(ValueAsWritten(file, round1, QStringLiteral("Timer"), QString()));

    auto &first = set.Categories[0];
    first[0].Title = ValueAsWritten(file, round1, QStringLiteral("Category0"), kNothing);
    set.CategoryCount[0] = ReadTitlesAsWritten(file, round1, first);
    ReadPairsAsWritten(file, keys, 1, set.CategoryCount[0], first);

    auto &second = set.Categories[1];
    // An empty "Category0" still makes a second round here, whereas the editor's loading would
    // drop the round.
    if (const std::optional<QString> title = file.find(round2, QStringLiteral("Category0"))) {
        set.RoundCount = 2;
        second[0].Title = *title;
        set.CategoryCount[1] = ReadTitlesAsWritten(file, round2, second);
        ReadPairsAsWritten(file, keys, 2, set.CategoryCount[1], second);
    } else {
        set.RoundCount = 1;
    }

    CategoryEntry &last = set.Categories[kFinalRoundIndex][0];
    last.Title = ValueAsWritten(file, final, QStringLiteral("Category"), kNoneMark);
    last.Answers[0] = ValueAsWritten(file, final, keys.answer, kNothing);
    last.Questions[0] = ValueAsWritten(file, final, keys.question, kNothing);
    last.Pictures[0] = ValueAsWritten(file, final, kPictureKey, QString());
    last.AudioClips[0] = ValueAsWritten(file, final, kAudioKey, QString());
    return set;
}

} // namespace pryx
