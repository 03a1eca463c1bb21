/*
 * Turns a round and cell into section and key names, looks each up in the set file and gathers the
 * results into a Clue. All reads pass through lookup, whose fallback decides what a missing entry
 * becomes: the -NONE- mark for presence tests and column titles, the key's own name for clue
 * texts, an empty string for pictures. Nothing is cached, so each call reads the set as it is
 * then.
 */
#include "core/session/ClueBook.h"

#include "core/questionset/AnswerTime.h"
#include "core/questionset/ProfileReader.h"

namespace pryx {

namespace {

const QString kCategoryKey = QStringLiteral("Category");
const QString kPictureKey = QStringLiteral("Picture");

// The picture of row n is "Picture" + n; the final's is "Picture".
QString PictureKey(int cell)
{
    // Integer division gives the row, so cells 12 to 17 all name Picture2; the section passed by
    // picture() is the other half of the address.
    return cell < 0 ? kPictureKey : kPictureKey + QString::number(cell / rules::kColumnCount);
}

} // namespace

QString ClueBook::lookup(const QString &section, const QString &key, const QString &fallback) const
{
    return ProfileLookup(section, key, fallback, setPath_);
}

bool ClueBook::roundPresent(int round) const
{
    // Round 3 is the final and has a single category; other rounds are judged by their first
    // column alone.
    const QString present = round == 3 ? lookup(rules::kFinalSection, kCategoryKey, rules::kNoCategory)
                                       : lookup(rules::RoundSection(round), rules::CategoryKey(0), rules::kNoCategory);
    return present != rules::kNoCategory;
}

std::array<QString, rules::kColumnCount> ClueBook::titles(int round) const
{
    std::array<QString, rules::kColumnCount> titles;
    for (int column = 0; column < rules::kColumnCount; ++column) {
        QString title = lookup(rules::RoundSection(round), rules::CategoryKey(column), rules::kNoCategory);
        // The missing mark stops here, so callers test a title with isEmpty.
        titles[size_t(column)] = title == rules::kNoCategory ? QString() : title;
    }
    return titles;
}

Clue ClueBook::cellClue(int round, int cell, bool dailyDouble) const
{
    Clue clue;
    clue.round = round;
    clue.cell = cell;
    const QString title =
        lookup(rules::RoundSection(round), rules::CategoryKey(cell % rules::kColumnCount), rules::kNoCategory);
    clue.category = title == rules::kNoCategory ? QString() : title;
    clue.value = rules::CellValue(cell, round);
    const rules::ClueKeys keys = rules::ClueKeysFor(round, cell);
    // With the key as its own fallback, a missing text shows up as the key's name instead of a
    // blank clue.
    clue.answer = lookup(keys.section, keys.answerKey, keys.answerKey);
    clue.question = lookup(keys.section, keys.questionKey, keys.questionKey);
    clue.media.picture = picture(round, cell);
    clue.dailyDouble = dailyDouble;
    return clue;
}

Clue ClueBook::finalClue() const
{
    Clue clue;
    clue.round = 3;
    clue.cell = rules::kFinalCell;
    // Unlike a column title, a missing final category reads as the word Category, not as empty.
    clue.category = lookup(rules::kFinalSection, kCategoryKey, kCategoryKey);
    const rules::ClueKeys keys = rules::ClueKeysFor(3, rules::kFinalCell);
    clue.answer = lookup(keys.section, keys.answerKey, keys.answerKey);
    clue.question = lookup(keys.section, keys.questionKey, keys.questionKey);
    clue.media.picture = picture(3, rules::kFinalCell);
    // The value stays 0 and dailyDouble false from Clue's defaults.
    clue.final = true;
    return clue;
}

QString ClueBook::picture(int round, int cell) const
{
    return lookup(rules::ClueKeysFor(round, cell).section, PictureKey(cell), QString());
}

int ClueBook::answerTimeMilliseconds() const
{
    // The first round's Timer serves every round; a missing entry counts as the text 10.
    return AnswerTimeMilliseconds(lookup(QStringLiteral("Round1"), QStringLiteral("Timer"), QStringLiteral("10")));
}

} // namespace pryx
