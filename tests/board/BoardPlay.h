#pragma once
// Drives a real board offscreen for the rules-of-play tests: scripted
// services, the fake sound library, a set file in a temporary folder, and
// helpers that press cells, click the TV and type keys as the host would.
#include "tests/support/BoardDriver.h"

#include <QRegularExpression>

namespace pryxtest {

class BoardPlay : public BoardDriver {
public:
    explicit BoardPlay(QVector<double> draws = {0.99, 0.95}) : BoardDriver(std::move(draws))
    {
        pryx::Services seams = services();
        seams.preferences = &preferences;
        game = std::make_unique<pryx::Navigator>(seams, dir.path());
        installed = sound.install(game->context.state);
    }

    // Opens the board on the set written before and starts a game.
    frmMain *start(int teams)
    {
        game->context.state.ChosenSetPath = setPath();
        board = &game->Board();
        board->resize(1024, 768);
        board->StartGame(teams);
        return board.data();
    }

    bool closed() const { return board.isNull() || board->BoardClosed(); }

    // The game brought to just after its final, with these scores: the next
    // round key ends it.
    void afterTheFinal(const QList<int> &scores = {})
    {
        pryx::SessionSnapshot over = game->context.session.snapshot();
        over.round = 3;
        over.titles.fill(QString());
        over.cells.fill(pryx::CellState::Unused);
        over.clearedCells = pryx::rules::kCellCount;
        over.clue = pryx::Clue();
        over.clue.round = 3;
        over.clue.final = true;
        over.clueOpen = false;
        for (int t = 0; t < scores.size(); ++t)
            over.scores[size_t(t)] = scores[t];
        game->context.session.resumeGame(over, setPath());
    }

    void override(int cell) { press(cell, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(board.data(), k, mods); }
    void nextRoundKey() { key(Qt::Key_N, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier); }
    void quitKey() { key(Qt::Key_Q, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier); }

    // Cues loaded so far, in order (from the fake library's call log).
    QList<int> cues() const
    {
        static const QRegularExpression load(QStringLiteral("^load (\\d+) ->"));
        QList<int> list;
        for (const QString &call : sound.calls()) {
            const auto match = load.match(call);
            if (match.hasMatch())
                list << match.captured(1).toInt();
        }
        return list;
    }

    bool installed = false;
};

// A set file written by hand, for the shapes the editor never writes.
inline QByteArray RoundSection(int round, const QStringList &titles)
{
    QByteArray text = "[Round" + QByteArray::number(round) + "]\r\n";
    if (round == 1)
        text += "Timer=20\r\n";
    for (int c = 0; c < titles.size(); ++c)
        if (!titles[c].isNull())
            text += "Category" + QByteArray::number(c) + "=" + titles[c].toUtf8() + "\r\n";
    return text;
}

inline QByteArray FinalSection()
{
    return "[Final]\r\nCategory=FinalC\r\nAnswer=FinalA\r\nQuestion=FinalQ\r\n";
}

} // namespace pryxtest
