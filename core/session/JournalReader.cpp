#include "core/session/JournalReader.h"

#include "core/session/JournalChecks.h"
#include "core/session/JournalFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>
#include <limits>

namespace pryx {

namespace {

// The start of every first line the writer makes (the keys come sorted).
const QByteArray kFirstLineStart = R"({"e":"set","journal":"PryxTriv",)";

// What a line may hold; whether the count fits the cells is a rule of play (JournalChecks.h).
constexpr int kMinCleared = -rules::kCellCount;
constexpr int kMaxCleared = rules::kCellCount;

bool Integer(const QJsonValue &value, double low, double high, qint64 &out)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    if (!(d >= low && d <= high) || std::floor(d) != d)
        return false;
    out = qint64(d);
    return true;
}

bool Integer(const QJsonObject &object, const char *key, double low, double high, int &out)
{
    qint64 value = 0;
    if (!Integer(object.value(QLatin1String(key)), low, high, value))
        return false;
    out = int(value);
    return true;
}

bool Boolean(const QJsonObject &object, const char *key, bool &out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isBool())
        return false;
    out = value.toBool();
    return true;
}

bool StateWord(const QJsonValue &value, CellState &state)
{
    static const std::pair<const char *, CellState> words[] = {{"unused", CellState::Unused},
                                                               {"inPlay", CellState::InPlay},
                                                               {"taken", CellState::Taken},
                                                               {"out", CellState::Out}};
    if (!value.isString())
        return false;
    for (const auto &[word, s] : words) {
        if (value.toString() == QLatin1String(word)) {
            state = s;
            return true;
        }
    }
    return false;
}

bool Cleared(const QJsonObject &object, int &cleared)
{
    return Integer(object, "cleared", kMinCleared, kMaxCleared, cleared);
}

// The fields of a round line (also the start of a resumed line).
bool RoundFields(const QJsonObject &object, SessionSnapshot &game)
{
    const QJsonArray titles = object.value(QLatin1String("titles")).toArray();
    const QJsonArray dd = object.value(QLatin1String("dd")).toArray();
    if (!Integer(object, "round", 1, 3, game.round) || titles.size() != rules::kColumnCount || dd.size() != 2 ||
        !journal::ParseCellLetters(object.value(QLatin1String("cells")).toString(), game.cells) ||
        !Cleared(object, game.clearedCells))
        return false;
    for (int c = 0; c < rules::kColumnCount; ++c) {
        if (!titles[c].isString())
            return false;
        game.titles[size_t(c)] = titles[c].toString();
    }
    for (int i = 0; i < 2; ++i) {
        qint64 cell = 0;
        if (!Integer(dd[i], -1, rules::kCellCount - 1, cell))
            return false;
        game.dailyDoubles[size_t(i)] = int16_t(cell);
    }
    return true;
}

// Round, cell and kind of a clue; the final is cell -1 and nothing else is.
bool ClueFields(const QJsonObject &object, Clue &clue, bool noneAllowed)
{
    Clue read;
    if (!Integer(object, "round", noneAllowed ? 0 : 1, 3, read.round) ||
        !Integer(object, "cell", rules::kFinalCell, rules::kCellCount - 1, read.cell) ||
        !Boolean(object, "dd", read.dailyDouble) || !Boolean(object, "final", read.final))
        return false;
    if (read.round != 0 && read.final != (read.cell == rules::kFinalCell))
        return false;
    if (read.final && read.dailyDouble)
        return false;
    if (read.round != 0 && !read.final)
        read.value = rules::CellValue(read.cell, read.round);
    clue = read;
    return true;
}

bool ResumedFields(const QJsonObject &object, SessionSnapshot &game)
{
    SessionSnapshot read;
    const QJsonArray scores = object.value(QLatin1String("scores")).toArray();
    if (!RoundFields(object, read) || !Integer(object, "teams", 0, 10, read.teams) || scores.size() != 10 ||
        !ClueFields(object.value(QLatin1String("clue")).toObject(), read.clue, true) ||
        !Boolean(object, "open", read.clueOpen) || (read.clueOpen && read.clue.round == 0))
        return false;
    for (int t = 0; t < 10; ++t) {
        qint64 score = 0;
        if (!Integer(scores[t], std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), score))
            return false;
        read.scores[size_t(t)] = int32_t(score);
    }
    game = read;
    return true;
}

bool IsSha256Hex(const QString &text)
{
    if (text.size() != 64)
        return false;
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

class Replay {
public:
    Replay(JournalReading &reading, const SetShape *set) : r_(reading), set_(set) {}

    // False when the line spoils the journal (r_.problem says why).
    bool line(QByteArrayView text, int number)
    {
        const bool first = number == 1;
        if (finished_)
            return true; // nothing after the end matters
        number_ = number;
        const QString foreign = QStringLiteral("it is not the journal of a game");
        if (text.size() > kJournalLineLimit)
            return fail(first ? foreign : QStringLiteral("line %1 is too long").arg(number));
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(text.toByteArray(), &error);
        int version = 0;
        const QJsonObject event = document.object();
        if (error.error != QJsonParseError::NoError || !document.isObject() ||
            !Integer(event, "v", 1, std::numeric_limits<int>::max(), version))
            return fail(first ? foreign : QStringLiteral("line %1 is damaged").arg(number));
        if (version > journal::kVersion)
            return fail(QStringLiteral("it was written by a newer version of the game"));
        const QString kind = event.value(QLatin1String("e")).toString();
        if (first)
            return firstLine(event, kind) || fail(foreign);
        return apply(event, kind);
    }

    void finish()
    {
        if (finished_)
            r_.status = JournalStatus::Finished;
        else if (haveRound_)
            r_.status = JournalStatus::Resumable;
        else if (r_.wholeLines > 0)
            r_.status = JournalStatus::NotStarted;
    }

private:
    bool fail(const QString &problem)
    {
        r_.status = JournalStatus::Unreadable;
        r_.problem = problem;
        return false;
    }

    bool damaged() { return fail(QStringLiteral("line %1 is damaged").arg(number_)); }

    // True when the game can be as the line leaves it; else the journal is refused.
    bool possible(const QString &why)
    {
        return why.isEmpty() || fail(QStringLiteral("line %1 is impossible: %2").arg(number_).arg(why));
    }

    bool firstLine(const QJsonObject &event, const QString &kind)
    {
        const QString sha = event.value(QLatin1String("sha256")).toString();
        const QJsonValue path = event.value(QLatin1String("path"));
        if (kind != QLatin1String("set") || event.value(QLatin1String("journal")).toString() != journal::kJournalName ||
            !path.isString() || !(sha.isEmpty() || IsSha256Hex(sha)))
            return false;
        r_.setPath = path.toString();
        r_.setSha256 = sha.toLatin1();
        return true;
    }

    bool apply(const QJsonObject &event, const QString &kind)
    {
        if (kind == QLatin1String("teams"))
            return teams(event);
        if (kind == QLatin1String("resumed"))
            return resumed(event);
        if (kind == QLatin1String("set"))
            return damaged(); // one set per journal
        // Kinds of a newer version that this one does not know change nothing it restores.
        static const QStringList known{QStringLiteral("round"),    QStringLiteral("clue"),   QStringLiteral("cell"),
                                       QStringLiteral("override"), QStringLiteral("closed"), QStringLiteral("score"),
                                       QStringLiteral("over"),     QStringLiteral("quit"),   QStringLiteral("view")};
        if (!known.contains(kind))
            return true;
        if (!haveTeams_)
            return damaged(); // every event belongs to a game
        if (kind == QLatin1String("round"))
            return round(event);
        if (kind == QLatin1String("score"))
            return score(event);
        if (kind == QLatin1String("view"))
            return view(event);
        if (kind == QLatin1String("over") || kind == QLatin1String("quit")) {
            finished_ = true;
            return true;
        }
        if (!haveRound_)
            return damaged(); // clues and cells belong to a round
        int cleared = 0;
        if (!Cleared(event, cleared))
            return damaged();
        if (kind == QLatin1String("clue"))
            return clue(event, cleared);
        if (kind == QLatin1String("closed"))
            return closed(cleared);
        return cell(event, cleared); // cell, override
    }

    bool teams(const QJsonObject &event)
    {
        if (haveTeams_)
            return damaged();
        SessionSnapshot fresh;
        if (!Integer(event, "teams", 0, 10, fresh.teams))
            return damaged();
        r_.game = fresh;
        haveTeams_ = true;
        return true;
    }

    bool resumed(const QJsonObject &event)
    {
        SessionSnapshot read;
        if (!ResumedFields(event, read))
            return damaged();
        if (!possible(journal::ImpossibleGame(read)) || (set_ && !possible(journal::NotTheSetsRound(read, *set_))))
            return false;
        r_.game = read;
        haveTeams_ = haveRound_ = true;
        return true;
    }

    bool round(const QJsonObject &event)
    {
        SessionSnapshot read = r_.game;
        if (!RoundFields(event, read))
            return damaged();
        read.clueOpen = false;
        if (!possible(journal::ImpossibleRound(r_.game, !haveRound_, read, set_)) ||
            !possible(journal::ImpossibleGame(read)))
            return false;
        r_.game = read;
        haveRound_ = true;
        return true;
    }

    bool score(const QJsonObject &event)
    {
        int team = 0;
        qint64 delta = 0;
        qint64 total = 0;
        constexpr double low = std::numeric_limits<int32_t>::min();
        constexpr double high = std::numeric_limits<int32_t>::max();
        if (!Integer(event, "team", 1, 10, team) || !Integer(event.value(QLatin1String("delta")), low, high, delta) ||
            !Integer(event.value(QLatin1String("total")), low, high, total))
            return damaged();
        if (!possible(journal::ImpossibleScore(r_.game, team, delta, total)))
            return false;
        r_.game.scores[size_t(team - 1)] = int32_t(total);
        return logged(event, team, int32_t(delta), int32_t(total));
    }

    // The score log's entry of a score line, for the clue of its moment.
    bool logged(const QJsonObject &event, int team, int32_t delta, int32_t total)
    {
        ScoreEntry entry;
        entry.number = int(r_.history.log.size()) + 1;
        entry.team = team;
        entry.change = delta;
        entry.total = total;
        entry.reason = journal::ReasonFromValue(event.value(QLatin1String("reason"))).value_or(ScoreReason::Correction);
        qint64 ms = 0;
        if (event.contains(QLatin1String("ms")) && !Integer(event.value(QLatin1String("ms")), 0, 1e15, ms))
            return damaged();
        entry.gameTime = ms;
        if (event.contains(QLatin1String("target")) &&
            (!Integer(event, "target", 1, entry.number - 1, entry.target) ||
             (entry.reason != ScoreReason::Undo && entry.reason != ScoreReason::Redo)))
            return damaged();
        const Clue &clue = r_.game.clue;
        entry.round = clue.round;
        entry.cell = clue.round > 0 ? clue.cell : -1;
        entry.value = clue.value;
        entry.dailyDouble = clue.dailyDouble;
        entry.final = clue.final;
        if (entry.target > 0) {
            const ScoreEntry &of = r_.history.log[entry.target - 1];
            entry.round = of.round;
            entry.cell = of.cell;
            entry.value = of.value;
            entry.dailyDouble = of.dailyDouble;
            entry.final = of.final;
        }
        r_.history.log.append(entry);
        return true;
    }

    bool view(const QJsonObject &event)
    {
        ViewSettings view;
        if (!Boolean(event, "roomView", view.roomView) || !Boolean(event, "fullScreen", view.fullScreen))
            return damaged();
        r_.history.view = view;
        return true;
    }

    bool clue(const QJsonObject &event, int cleared)
    {
        Clue clue;
        if (!ClueFields(event, clue, false))
            return damaged();
        if (!possible(journal::ImpossibleClue(r_.game, clue)))
            return false;
        SessionSnapshot read = r_.game;
        read.clue = clue;
        read.clueOpen = true;
        read.clearedCells = cleared;
        return take(read);
    }

    bool closed(int cleared)
    {
        if (!possible(journal::ImpossibleClose(r_.game)))
            return false;
        SessionSnapshot read = r_.game;
        read.clueOpen = false;
        read.clearedCells = cleared;
        return take(read);
    }

    bool cell(const QJsonObject &event, int cleared)
    {
        int cell = 0;
        CellState state{};
        if (!Integer(event, "cell", 0, rules::kCellCount - 1, cell) ||
            !StateWord(event.value(QLatin1String("state")), state))
            return damaged();
        if (!possible(journal::ImpossibleCellChange(r_.game, cell, state)))
            return false;
        SessionSnapshot read = r_.game;
        read.cells[size_t(cell)] = state;
        read.clearedCells = cleared;
        return take(read);
    }

    // The game as the line leaves it, when the rules allow it.
    bool take(const SessionSnapshot &game)
    {
        if (!possible(journal::ImpossibleGame(game)))
            return false;
        r_.game = game;
        return true;
    }

    JournalReading &r_;
    const SetShape *set_ = nullptr;
    int number_ = 0;
    bool haveTeams_ = false;
    bool haveRound_ = false;
    bool finished_ = false;
};

JournalReading Read(QByteArrayView bytes, const SetShape *set)
{
    JournalReading reading;
    if (bytes.size() > kJournalByteLimit) {
        reading.status = JournalStatus::Unreadable;
        reading.problem = QStringLiteral("it is too large");
        return reading;
    }
    const qsizetype end = bytes.lastIndexOf('\n') + 1; // whole lines end here
    const QByteArrayView tail = bytes.sliced(end);
    reading.cutShort = !tail.isEmpty();
    if (end == 0) {
        // Only the start of a first line: ours if it reads like the writer's.
        const qsizetype n = qMin(tail.size(), kFirstLineStart.size());
        if (!tail.isEmpty() && tail.first(n) != QByteArrayView(kFirstLineStart).first(n)) {
            reading.status = JournalStatus::Unreadable;
            reading.problem = QStringLiteral("it is not the journal of a game");
        }
        return reading;
    }

    Replay replay(reading, set);
    qsizetype start = 0;
    int number = 0;
    while (start < end) {
        const qsizetype stop = bytes.indexOf('\n', start);
        ++number;
        if (!replay.line(bytes.sliced(start, stop - start), number))
            return reading;
        reading.wholeLines = number;
        start = stop + 1;
    }
    replay.finish();
    return reading;
}

} // namespace

JournalReading ReadJournal(QByteArrayView bytes)
{
    return Read(bytes, nullptr);
}

JournalReading ReadJournal(QByteArrayView bytes, const SetShape &set)
{
    return Read(bytes, &set);
}

} // namespace pryx
