// The real program for the crash test: the entry routine, the selection
// window, the board and the real journal in the user's data folder (the test
// points XDG_DATA_HOME and HOME at temporary folders), with scripted message
// boxes, clock, pauses and draws. A scripted host plays a whole game, paced
// by the event loop, and every event of the game model is printed once the
// journal has it (the journal follows the model first):
//
//   S <the model> | <the model as a resume brings it back>
//
//   crashdriver play PROGRAM_FOLDER              a new game, to its end
//   crashdriver resume PROGRAM_FOLDER [--on]     starts again and prints
//                                                "R <the resumed model>" or "NONE";
//                                                --on plays the game to its end
// At the end: "END <scores>", then "CLEAN" when no journal is left.
#include "JournalText.h"

#include "app/Program.h"
#include "board/frmMain.h"
#include "game/GameJournal.h"
#include "select/frmSelect.h"
#include "tests/support/ScriptedSeams.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <unistd.h>

using pryx::GameSession;

namespace {

// One write per line, straight to the pipe: a line printed is a line sent.
void Print(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

// The model as a resume brings it back: a clue on the TV counts as played,
// the final comes back at its picture until its TV has closed.
pryx::SessionSnapshot AsResumed(pryx::SessionSnapshot game)
{
    const bool finalPlayed = game.clue.final && !game.clueOpen;
    if (game.round == 3 && !finalPlayed) {
        game.clue = pryx::Clue{3, -1, {}, 0, {}, {}, false, true, {}};
        game.clueOpen = true;
        game.clearedCells = 29;
    } else if (game.clueOpen) {
        if (game.clue.cell >= 0)
            game.cells[size_t(game.clue.cell)] = pryx::CellState::Taken;
        ++game.clearedCells;
        game.clueOpen = false;
    }
    return game;
}

class Host : public QObject {
public:
    Host(pryx::Program &program, pryx::FakeClock &clock, bool playOn)
        : program_(program), clock_(clock), playOn_(playOn)
    {
        GameSession &session = program.game().context.session;
        auto print = [this, &session] {
            const pryx::SessionSnapshot game = session.snapshot();
            Print(QStringLiteral("S ") + pryxtest::Summary(game) + QStringLiteral(" | ") +
                  pryxtest::Summary(AsResumed(game)));
        };
        connect(&session, &GameSession::gameBegun, this, [](bool resumed) {
            if (!resumed)
                Print(QStringLiteral("S start"));
        });
        connect(&session, &GameSession::roundBegun, this, print);
        connect(&session, &GameSession::clueOpened, this, print);
        connect(&session, &GameSession::cellChanged, this, print);
        connect(&session, &GameSession::cellOverridden, this, print);
        connect(&session, &GameSession::clueClosed, this, print);
        connect(&session, &GameSession::scoreChanged, this, print);
        connect(&session, &GameSession::gameEnded, this, [&session](pryx::GameEnd how) {
            if (how != pryx::GameEnd::Finished)
                return;
            QStringList scores;
            for (int t = 1; t <= session.teams(); ++t)
                scores << QString::number(session.score(t));
            Print(QStringLiteral("END ") + scores.join(u','));
        });
    }

    void startNewGame()
    {
        frmSelect &select = *program_.game().existingSelect();
        select.lstQuestions->setCurrentRow(0);
        select.cmbScore->setCurrentIndex(2);
        QTest::mouseClick(select.cmdStart, Qt::LeftButton);
        afterStart();
    }

    void afterResume()
    {
        board_ = program_.game().existingBoard();
        if (!board_) {
            Print(QStringLiteral("NONE"));
            QCoreApplication::exit(0);
            return;
        }
        GameSession &session = program_.game().context.session;
        Print(QStringLiteral("R ") + pryxtest::Summary(session.snapshot()));
        for (int i = 0; i < 30; ++i)
            if ((session.cell(i) == pryx::CellState::InPlay) == board_->vseQuestion[i]->caption().isEmpty())
                Print(QStringLiteral("MISMATCH cell %1").arg(i));
        if (!playOn_) {
            QCoreApplication::exit(0);
            return;
        }
        afterStart();
    }

private:
    void afterStart()
    {
        board_ = program_.game().existingBoard();
        Print(QStringLiteral("READY"));
        next();
    }

    // One move of the host per turn of the event loop.
    void next()
    {
        QTimer::singleShot(0, this, [this] {
            if (!board_ || board_->BoardClosed()) {
                finish();
                return;
            }
            move();
            next();
        });
    }

    void move()
    {
        ++step_;
        frmMain &board = *board_;
        if (board.vseTV->isVisible()) {
            clock_.advanceSeconds(3);
            QTest::mouseClick(board.vseTV, Qt::LeftButton);
            if (board_ && !board_->vseTV->isVisible()) {
                const Qt::Key team = step_ % 2 ? Qt::Key_1 : Qt::Key_2;
                QTest::keyClick(board_.data(), team, step_ % 5 == 0 ? Qt::ShiftModifier : Qt::NoModifier);
            }
            return;
        }
        int cell = 0;
        while (cell < 30 && board.vseQuestion[cell]->caption().isEmpty())
            ++cell;
        const auto overrideKeys = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
        if (cell < 30 && step_ % 11 == 0) {
            press(cell, overrideKeys); // off the board
            if (board_ && step_ % 22 == 0)
                press(cell, overrideKeys); // and back
            return;
        }
        press(cell < 30 ? cell : 0);
    }

    void press(int cell, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(board_->vseQuestion[cell], Qt::LeftButton, mods);
        if (board_)
            QTest::mouseRelease(board_->vseQuestion[cell], Qt::LeftButton, mods);
    }

    void finish()
    {
        QTimer::singleShot(0, this, [] {
            const pryx::JournalStore store;
            Print(QFile::exists(store.journalPath()) ? QStringLiteral("LEFT") : QStringLiteral("CLEAN"));
            QCoreApplication::exit(0);
        });
    }

    pryx::Program &program_;
    pryx::FakeClock &clock_;
    bool playOn_ = false;
    QPointer<frmMain> board_;
    int step_ = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    pryx::PrepareApplication(app);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3 || (args[1] != QLatin1String("play") && args[1] != QLatin1String("resume"))) {
        Print(QStringLiteral("usage: crashdriver play|resume PROGRAM_FOLDER [--on]"));
        return 2;
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    pryxtest::ScriptedSeams seams({0.37, 0.81, 0.12, 0.64});
    pryx::JournalStore journal; // the real one, in the application data folder
    pryx::Services services = seams.services();
    services.journal = &journal;
    pryx::Program program(services, args[2]);
    Host host(program, seams.clock, args.contains(QLatin1String("--on")));

    const bool resume = args[1] == QLatin1String("resume");
    QTimer::singleShot(0, &host, [&] {
        if (resume)
            host.afterResume();
        else
            host.startNewGame();
    });
    // The entry routine asks about the journal; the scripted boxes take
    // their default answer (Yes to resume).
    return program.Run(app);
}
