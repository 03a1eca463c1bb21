/*
 * Turns the events of a game into journal lines, each a compact JSON object that ends in a
 * newline, and reads back the two encoded values that need more than plain JSON: the cell letters
 * and the score reason. The line builders gather their fields and pass through Line(), which adds
 * the kind and the format version. They return bytes and keep no state, so writing them, and in
 * the right order, is up to the caller. The hash functions give the hex text that SetLine() takes.
 */
#include "core/session/JournalFormat.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace pryx::journal {

namespace {

// The kind and version go in last and replace a field of the same name, so "e" and "v" are
// reserved keys. Compact JSON escapes line breaks inside strings, so a title or path cannot split
// a line. TeamsLine(3) gives an object with "e" as "teams", "teams" as 3, and the version.
QByteArray Line(const char *kind, QJsonObject fields = {})
{
    fields.insert(QStringLiteral("e"), QLatin1String(kind));
    fields.insert(QStringLiteral("v"), kVersion);
    return QJsonDocument(fields).toJson(QJsonDocument::Compact) + '\n';
}

// These words are part of the file format, used by the cell and override lines. Whole boards use
// the letters of StateLetter() instead.
QString StateWord(CellState state)
{
    switch (state) {
    case CellState::Unused:
        return QStringLiteral("unused");
    case CellState::InPlay:
        return QStringLiteral("inPlay");
    case CellState::Taken:
        return QStringLiteral("taken");
    case CellState::Out:
        return QStringLiteral("out");
    }
    return QString();
}

// Each letter must match its case in ParseCellLetters(). The question mark for a value outside the
// enum is a letter the parser refuses.
char StateLetter(CellState state)
{
    switch (state) {
    case CellState::Unused:
        return 'u';
    case CellState::InPlay:
        return 'i';
    case CellState::Taken:
        return 't';
    case CellState::Out:
        return 'o';
    }
    return '?';
}

// Reasons added later are written as their number: the reader replays a
// score by its total and never needs the reason.
QJsonValue ReasonValue(ScoreReason reason)
{
    switch (reason) {
    case ScoreReason::TeamKey:
        return QStringLiteral("teamKey");
    case ScoreReason::Wager:
        return QStringLiteral("wager");
    // The number is the enum's own value, so reordering ScoreReason or inserting a reason in the
    // middle would change what journals already written mean.
    default:
        return int(reason);
    }
}

// Shared by the round and resumed lines, so both describe a board alike. Empty titles are written
// too, since a title's place in the array is its column.
QJsonObject RoundFields(int round, const std::array<QString, rules::kColumnCount> &titles,
                        const std::array<CellState, rules::kCellCount> &cells,
                        const std::array<int16_t, 2> &dailyDoubles, int clearedCells)
{
    QJsonArray titleArray;
    for (const QString &title : titles)
        titleArray.append(title);
    return {{QStringLiteral("round"), round},
            {QStringLiteral("titles"), titleArray},
            {QStringLiteral("cells"), QString::fromLatin1(CellLetters(cells))},
            {QStringLiteral("dd"), QJsonArray{dailyDoubles[0], dailyDoubles[1]}},
            {QStringLiteral("cleared"), clearedCells}};
}

// A cell line and an override line carry the same fields and differ only in their kind, which
// tells a host's change from one made by play.
QJsonObject CellFields(int cell, CellState state, int clearedCells)
{
    return {{QStringLiteral("cell"), cell},
            {QStringLiteral("state"), StateWord(state)},
            {QStringLiteral("cleared"), clearedCells}};
}

} // namespace

QByteArray CellLetters(const std::array<CellState, rules::kCellCount> &cells)
{
    QByteArray letters(rules::kCellCount, '?');
    for (int i = 0; i < rules::kCellCount; ++i)
        letters[i] = StateLetter(cells[size_t(i)]);
    return letters;
}

// The text must have exactly one letter for each cell, in cell order. On a bad letter the cells
// before it have already been overwritten, so the caller must drop the array when this returns
// false.
bool ParseCellLetters(const QString &letters, std::array<CellState, rules::kCellCount> &cells)
{
    if (letters.size() != rules::kCellCount)
        return false;
    for (int i = 0; i < rules::kCellCount; ++i) {
        switch (letters[i].unicode()) {
        case 'u':
            cells[size_t(i)] = CellState::Unused;
            break;
        case 'i':
            cells[size_t(i)] = CellState::InPlay;
            break;
        case 't':
            cells[size_t(i)] = CellState::Taken;
            break;
        case 'o':
            cells[size_t(i)] = CellState::Out;
            break;
        default:
            return false;
        }
    }
    return true;
}

QByteArray SetLine(const QString &setPath, const QByteArray &sha256Hex)
{
    return Line("set", {{QStringLiteral("journal"), kJournalName},
                        {QStringLiteral("path"), setPath},
                        {QStringLiteral("sha256"), QString::fromLatin1(sha256Hex)}});
}

QByteArray TeamsLine(int teams)
{
    return Line("teams", {{QStringLiteral("teams"), teams}});
}

QByteArray RoundLine(int round, const std::array<QString, rules::kColumnCount> &titles,
                     const std::array<CellState, rules::kCellCount> &cells, const std::array<int16_t, 2> &dailyDoubles,
                     int clearedCells)
{
    return Line("round", RoundFields(round, titles, cells, dailyDoubles, clearedCells));
}

// Here "dd" is a true or false for this clue, while in a round line the same key holds the two
// daily double cells.
QByteArray ClueLine(const Clue &clue, int clearedCells)
{
    return Line("clue", {{QStringLiteral("round"), clue.round},
                         {QStringLiteral("cell"), clue.cell},
                         {QStringLiteral("dd"), clue.dailyDouble},
                         {QStringLiteral("final"), clue.final},
                         {QStringLiteral("cleared"), clearedCells}});
}

QByteArray CellLine(int cell, CellState state, int clearedCells)
{
    return Line("cell", CellFields(cell, state, clearedCells));
}

QByteArray OverrideLine(int cell, CellState state, int clearedCells)
{
    return Line("override", CellFields(cell, state, clearedCells));
}

QByteArray ClosedLine(int clearedCells)
{
    return Line("closed", {{QStringLiteral("cleared"), clearedCells}});
}

QByteArray ScoreLine(int team, int32_t delta, int32_t total, ScoreReason reason)
{
    return Line("score", {{QStringLiteral("team"), team},
                          {QStringLiteral("delta"), qint64(delta)},
                          {QStringLiteral("total"), qint64(total)},
                          {QStringLiteral("reason"), ReasonValue(reason)}});
}

// Adds the game time to the fields of the shorter form. The target is written only when above 0,
// so a line without that key stands for an entry that has none.
QByteArray ScoreLine(const ScoreEntry &entry)
{
    QJsonObject fields{{QStringLiteral("team"), entry.team},
                       {QStringLiteral("delta"), qint64(entry.change)},
                       {QStringLiteral("total"), qint64(entry.total)},
                       {QStringLiteral("reason"), ReasonValue(entry.reason)},
                       {QStringLiteral("ms"), entry.gameTime}};
    if (entry.target > 0)
        fields.insert(QStringLiteral("target"), entry.target);
    return Line("score", fields);
}

// Reverses ReasonValue(), and also takes the two named reasons as numbers. Unknown words, other
// JSON types, fractions and numbers out of range give no value.
std::optional<ScoreReason> ReasonFromValue(const QJsonValue &value)
{
    if (value.isString()) {
        if (value.toString() == QLatin1String("teamKey"))
            return ScoreReason::TeamKey;
        if (value.toString() == QLatin1String("wager"))
            return ScoreReason::Wager;
        return std::nullopt;
    }
    // The range is tested before the conversion to int, which is undefined for a double that does
    // not fit. The last comparison drops fractions: 2.5 becomes 2, which differs. A reason added
    // after Redo is refused until the upper bound moves.
    const double number = value.toDouble(-1);
    if (value.isDouble() && number >= int(ScoreReason::TeamKey) && number <= int(ScoreReason::Redo) &&
        number == int(number))
        return ScoreReason(int(number));
    return std::nullopt;
}

// Both settings are written each time, so the newest view line is enough to know them.
QByteArray ViewLine(const ViewSettings &view)
{
    return Line("view", {{QStringLiteral("roomView"), view.roomView}, {QStringLiteral("fullScreen"), view.fullScreen}});
}

QByteArray OverLine()
{
    return Line("over");
}

QByteArray QuitLine()
{
    return Line("quit");
}

// Lays down the standing game in one line: the board, all score slots, even those of teams not
// playing, and the last clue.
QByteArray ResumedLine(const SessionSnapshot &game)
{
    QJsonObject fields = RoundFields(game.round, game.titles, game.cells, game.dailyDoubles, game.clearedCells);
    QJsonArray scores;
    for (int32_t score : game.scores)
        scores.append(qint64(score));
    fields.insert(QStringLiteral("teams"), game.teams);
    fields.insert(QStringLiteral("scores"), scores);
    // The clue is an object of its own because its round, cell and daily double keys would collide
    // with the board's. Its round can be lower than the game's, and 0 means no clue yet.
    fields.insert(QStringLiteral("clue"), QJsonObject{{QStringLiteral("round"), game.clue.round},
                                                      {QStringLiteral("cell"), game.clue.cell},
                                                      {QStringLiteral("dd"), game.clue.dailyDouble},
                                                      {QStringLiteral("final"), game.clue.final}});
    fields.insert(QStringLiteral("open"), game.clueOpen);
    return Line("resumed", fields);
}

QByteArray Sha256Hex(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Gives the same text as Sha256Hex() would for the file's bytes, which are read without any
// conversion of line ends. Empty text means that there was no path or the file could not be read;
// an empty file still has a hash of 64 digits.
QByteArray FileSha256(const QString &path)
{
    if (path.isEmpty())
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the file to its end piece by piece, so a large set is not held in memory whole. A read
    // that fails midway gives no hash, not that of the part read.
    if (!hash.addData(&file))
        return QByteArray();
    return hash.result().toHex();
}

} // namespace pryx::journal
