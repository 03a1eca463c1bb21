#pragma once
// A game with scripted seams and a board of a chosen size, for the board's tests.
#include "app/Navigator.h"
#include "board/frmMain.h"
#include "tests/support/ScriptedSeams.h"
#include "tests/support/SetFixtures.h"

#include <QTemporaryDir>
#include <QtTest>

namespace pryxtest {

struct BoardFixture : ScriptedSeams {
    QTemporaryDir dir;
    pryx::Navigator game{services(), dir.path()};

    BoardFixture() : ScriptedSeams({0.05, 0.45, 0.85})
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
