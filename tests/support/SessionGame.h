#pragma once
// A game session on its own, without a board: a set in a temporary folder,
// a clock moved by hand, fixed daily doubles, and every step reported shown
// as soon as it starts (as a board does once its animation has run), unless
// a test holds the steps to look at them.
#include "core/session/GameSession.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedRandom.h"
#include "tests/support/SetFixtures.h"

#include <QTemporaryDir>
#include <QVector>

namespace pryxtest {

class SessionGame {
public:
    // Daily doubles in cells 29 and 28 unless other draws are given.
    explicit SessionGame(QVector<double> draws = {0.99, 0.95}, const pryx::QuestionSet &set = pryx::FullSampleSet())
        : random(std::move(draws))
    {
        session.setClock(&clock);
        session.setRandom(&random);
        pryx::WriteFixtureSet(setPath(), set);
        QObject::connect(&session, &pryx::GameSession::stepStarted, &session, [this](const pryx::Step &step) {
            steps << step;
            if (step.kind == pryx::StepKind::CloseBoard)
                session.boardClosed(); // the board closes itself
            else if (showSteps)
                session.stepShown();
        });
    }

    QString setPath() const { return dir.filePath(QStringLiteral("Game.TQ2")); }

    // A game started as the board starts it: the opening cue, then round 1.
    void start(int teams) { session.startGame(teams, setPath()); }

    // Waits the 3 seconds the TV asks for, then clicks it.
    pryx::Outcome nextOnTv()
    {
        clock.advanceSeconds(3);
        return session.clickTv();
    }
    // Clicks the TV until the board shows again.
    void closeTv()
    {
        for (int guard = 0; session.isTvShown() && guard < 8; ++guard)
            nextOnTv();
    }
    // An ordinary clue's answer on the TV: the cell, or the next one in play
    // that is not a daily double.
    int answerOn(int cell = 7)
    {
        closeTv();
        for (int i = 0; i < pryx::rules::kCellCount; ++i) {
            const int candidate = (cell + i) % pryx::rules::kCellCount;
            const auto dd = session.dailyDoubles();
            if (session.cell(candidate) == pryx::CellState::InPlay && candidate != dd[0] && candidate != dd[1]) {
                session.chooseCell(candidate);
                return candidate;
            }
        }
        return -1;
    }
    // The daily double's picture on the TV.
    int dailyDoubleOn()
    {
        closeTv();
        const int cell = session.dailyDoubles()[0];
        session.chooseCell(cell);
        return cell;
    }
    // The final's picture on the TV.
    void finalOn()
    {
        closeTv();
        while (session.round() < 3 && session.isGameRunning())
            session.endRound();
    }
    // A whole ordinary clue: answer, reply, TV closed.
    void playClue(int cell)
    {
        session.chooseCell(cell);
        nextOnTv();
        nextOnTv();
    }

    QTemporaryDir dir;
    pryx::FakeClock clock;
    pryx::ScriptedRandom random;
    pryx::GameSession session;
    bool showSteps = true;
    QVector<pryx::Step> steps;
};

} // namespace pryxtest
