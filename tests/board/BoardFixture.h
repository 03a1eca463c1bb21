#pragma once
// A game with scripted seams and a board of a chosen size, for the board's tests.
#include "app/Navigator.h"
#include "board/frmMain.h"
#include "core/rules/Random.h"
#include "game/Services.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"
#include "platform/Sleeper.h"
#include "tests/support/SetFixtures.h"

#include <QTemporaryDir>
#include <QtTest>

namespace pryxtest {

struct BoardFixture {
    pryx::ScriptedPrompts prompts;
    pryx::FakeClock clock;
    pryx::RecordingSleeper sleeper;
    pryx::ScriptedRandom random{{0.05, 0.45, 0.85}};
    QTemporaryDir dir;
    pryx::Navigator game{pryx::Services{&prompts, &clock, &sleeper, &random, nullptr}, dir.path()};

    BoardFixture()
    {
        const QString path = dir.filePath(QStringLiteral("Sample.TQ2"));
        if (pryx::WriteFixtureSet(path, pryx::FullSampleSet()))
            game.context.state.ChosenSetPath = path;
        else
            qWarning("could not write the sample set");
    }

    // The board shown as an ordinary window of exactly this client size.
    frmMain &board(int width, int height)
    {
        frmMain &b = game.Board();
        b.setWindowState(Qt::WindowNoState);
        b.resize(width, height);
        b.show();
        if (!QTest::qWaitForWindowExposed(&b))
            qWarning("board window not exposed");
        b.resize(width, height);
        QCoreApplication::processEvents();
        return b;
    }
};

} // namespace pryxtest
