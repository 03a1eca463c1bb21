#pragma once
// A game on temporary program and documents folders with scripted seams,
// started from the selection window, and a host that plays it to its end
// whatever the board shows.
#include "FakeSound.h"
#include "tests/e2e/ProgramDriver.h"
#include "tests/e2e/ProgramFolder.h"
#include "tests/support/SetFixtures.h"

#include "app/Navigator.h"
#include "tests/support/ScriptedSeams.h"

#include <QComboBox>
#include <QPushButton>
#include <memory>

namespace pryxtest {

struct FaultGame : ScriptedSeams {
    ProgramFolders folders;
    FakeSound sound;
    std::unique_ptr<pryx::Navigator> game;

    FaultGame() : ScriptedSeams({0.37, 0.81}) { game = std::make_unique<pryx::Navigator>(services(), folders.program); }
    ~FaultGame() { game.reset(); } // the windows go while the fake is still loaded

    QString setPath(const QString &name = QStringLiteral("Faults.TQ2")) const { return folders.documents + name; }
    bool writeSet(const QString &name = QStringLiteral("Faults.TQ2"))
    {
        return pryx::WriteFixtureSet(setPath(name), pryx::FullSampleSet());
    }
    static bool writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    // The entry routine on the folder as it is; the fake sound library takes
    // the place of a real one when asked for.
    frmSelect &start(bool fakeSound = true)
    {
        game->Start(1024);
        if (fakeSound && !sound.install(game->context.state))
            qWarning("the fake sound library did not load");
        return *game->existingSelect();
    }

    // Start Game on the entry of this file name; the board, or null.
    QPointer<frmMain> startGame(const QString &name = QStringLiteral("Faults"), int teams = 2)
    {
        frmSelect &select = *game->existingSelect();
        if (!ClickSetEntry(select, name))
            return nullptr;
        select.cmbScore->setCurrentIndex(teams);
        QTest::mouseClick(select.cmdStart, Qt::LeftButton);
        return game->existingBoard();
    }

    // Plays on as a host would until the board has closed: TV clicks three
    // seconds apart, team keys, then the next cell in play (or any cell to
    // move on). False when the game never ends.
    bool playToEnd(QPointer<frmMain> board, int maxSteps = 1000)
    {
        for (int step = 0; board && !board->BoardClosed(); ++step) {
            if (step >= maxSteps)
                return false;
            if (board->vseTV->isVisible()) {
                clock.advanceSeconds(3);
                QTest::mouseClick(board->vseTV, Qt::LeftButton);
                if (board && !board->vseTV->isVisible())
                    QTest::keyClick(board.data(), Qt::Key_1);
                continue;
            }
            int cell = 0;
            while (cell < 30 && board->vseQuestion[cell]->caption().isEmpty())
                ++cell;
            PressCell(board, cell < 30 ? cell : 0);
        }
        return QTest::qWaitFor([&] { return board.isNull(); }) && game->existingSelect() &&
               game->existingSelect()->isVisible();
    }

    int shownWithText(const QString &text) const
    {
        int n = 0;
        for (const pryx::PromptRequest &request : prompts.shown)
            n += request.text.startsWith(text);
        return n;
    }
};

} // namespace pryxtest
