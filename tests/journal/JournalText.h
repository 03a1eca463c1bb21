#pragma once
// Journals for the tests, written with the real line format, and a game as
// one line of text to compare.
#include "core/session/JournalFormat.h"
#include "core/session/JournalReader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace pryxtest {

// "R2 tttiii... c7 s100,-200 clue R2:13 open": round, the 30 cells, cleared,
// the teams' scores, the last clue (dd / final) and whether it is open.
inline QString Summary(const pryx::SessionSnapshot &game)
{
    QStringList scores;
    for (int t = 0; t < game.teams; ++t)
        scores << QString::number(game.scores[size_t(t)]);
    QString clue = QStringLiteral("none");
    if (game.clue.round != 0)
        clue = QStringLiteral("R%1:%2%3%4")
                   .arg(game.clue.round)
                   .arg(game.clue.cell)
                   .arg(game.clue.dailyDouble ? QStringLiteral(" dd") : QString())
                   .arg(game.clue.final ? QStringLiteral(" final") : QString());
    return QStringLiteral("R%1 %2 c%3 s%4 dd%5,%6 clue %7%8")
        .arg(game.round)
        .arg(QString::fromLatin1(pryx::journal::CellLetters(game.cells)))
        .arg(game.clearedCells)
        .arg(scores.join(u','))
        .arg(game.dailyDoubles[0])
        .arg(game.dailyDoubles[1])
        .arg(clue)
        .arg(game.clueOpen ? QStringLiteral(" open") : QString());
}

inline std::array<pryx::CellState, 30> Cells(const char *letters)
{
    std::array<pryx::CellState, 30> cells{};
    pryx::journal::ParseCellLetters(QString::fromLatin1(letters), cells);
    return cells;
}

inline const QByteArray kSha = pryx::journal::Sha256Hex("the set's bytes");

// A first round of five titled columns, two clues, an override and scores,
// ending with a daily double on the TV. Line by line.
inline QList<QByteArray> SampleJournal()
{
    namespace j = pryx::journal;
    using pryx::CellState;
    std::array<QString, 6> titles{QStringLiteral("Birds"), QStringLiteral("Rivers"), QStringLiteral("Kings"),
                                  QStringLiteral("Stars"), QStringLiteral("Songs"),  QString()};
    const char *start = "iiiiiuiiiiiuiiiiiuiiiiiuiiiiiu";
    pryx::Clue first{1, 0, QStringLiteral("Birds"), 100, QStringLiteral("A"), QStringLiteral("Q"), false, false, {}};
    pryx::Clue daily{1, 7, QStringLiteral("Rivers"), 200, QStringLiteral("A"), QStringLiteral("Q"), true, false, {}};
    return {j::SetLine(QStringLiteral("/sets/Sample.TQ2"), kSha),
            j::TeamsLine(2),
            j::RoundLine(1, titles, Cells(start), {7, 20}, 5),
            j::ClueLine(first, 5),
            j::CellLine(0, CellState::Taken, 5),
            j::ClosedLine(6),
            j::ScoreLine(1, 100, 100, pryx::ScoreReason::TeamKey),
            j::CellLine(1, CellState::Out, 7),
            j::OverrideLine(1, CellState::Out, 7),
            j::ScoreLine(2, -200, -200, pryx::ScoreReason(7)), // a reason added later
            j::ClueLine(daily, 7),
            j::CellLine(7, CellState::Taken, 7)};
}

// What the sample holds after its first n lines.
inline QString SampleAfter(int n)
{
    static const QStringList summaries{
        QString(), // set only
        QString(), // teams: no round yet
        QStringLiteral("R1 iiiiiuiiiiiuiiiiiuiiiiiuiiiiiu c5 s0,0 dd7,20 clue none"),
        QStringLiteral("R1 iiiiiuiiiiiuiiiiiuiiiiiuiiiiiu c5 s0,0 dd7,20 clue R1:0 open"),
        QStringLiteral("R1 tiiiiuiiiiiuiiiiiuiiiiiuiiiiiu c5 s0,0 dd7,20 clue R1:0 open"),
        QStringLiteral("R1 tiiiiuiiiiiuiiiiiuiiiiiuiiiiiu c6 s0,0 dd7,20 clue R1:0"),
        QStringLiteral("R1 tiiiiuiiiiiuiiiiiuiiiiiuiiiiiu c6 s100,0 dd7,20 clue R1:0"),
        QStringLiteral("R1 toiiiuiiiiiuiiiiiuiiiiiuiiiiiu c7 s100,0 dd7,20 clue R1:0"),
        QStringLiteral("R1 toiiiuiiiiiuiiiiiuiiiiiuiiiiiu c7 s100,0 dd7,20 clue R1:0"),
        QStringLiteral("R1 toiiiuiiiiiuiiiiiuiiiiiuiiiiiu c7 s100,-200 dd7,20 clue R1:0"),
        QStringLiteral("R1 toiiiuiiiiiuiiiiiuiiiiiuiiiiiu c7 s100,-200 dd7,20 clue R1:7 dd open"),
        QStringLiteral("R1 toiiiuitiiiuiiiiiuiiiiiuiiiiiu c7 s100,-200 dd7,20 clue R1:7 dd open"),
    };
    return summaries.value(n - 1);
}

inline QByteArray Joined(const QList<QByteArray> &lines, int count = -1)
{
    QByteArray bytes;
    for (int i = 0; i < (count < 0 ? lines.size() : count); ++i)
        bytes += lines[i];
    return bytes;
}

} // namespace pryxtest
