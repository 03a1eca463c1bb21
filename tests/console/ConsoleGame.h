#pragma once
// A game with the host console offscreen: scripted seams, the fake sound
// library, a set in a temporary folder, the board driven by clicks and keys
// and the console by its buttons. The console's commands reach the board
// queued, so each console action handles the pending events afterwards.
#include "tests/support/BoardDriver.h"

#include "console/MiniCell.h"
#include "console/frmConsole.h"
#include "select/frmSelect.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace pryxtest {

class ConsoleGame : public BoardDriver {
public:
    // The program folder decides whether the picture library is loaded.
    // `otherPrompts` answers the message boxes in place of the scripted ones.
    explicit ConsoleGame(QVector<double> draws = {0.99, 0.95}, const QString &programFolder = QString(),
                         pryx::Prompts *otherPrompts = nullptr)
        : BoardDriver(std::move(draws))
    {
        pryx::Services seams = services();
        if (otherPrompts)
            seams.prompts = otherPrompts;
        seams.preferences = &preferences;
        game = std::make_unique<pryx::Navigator>(seams, programFolder.isEmpty() ? dir.path() : programFolder);
    }
    // Loads the libraries (when the program folder has them) and installs
    // the fake sound library over the real one.
    bool startProgram(int screenWidth)
    {
        game->Start(screenWidth);
        game->existingSelect()->hide();
        return sound.install(game->context.state);
    }

    // A game started as the selection window starts it.
    frmMain *start(int teams)
    {
        game->context.state.ChosenSetPath = setPath();
        if (!game->context.state.SoundLibrary && !sound.install(game->context.state))
            return nullptr;
        emit game->Select().startRequested(teams);
        board = game->existingBoard();
        console = game->existingConsole();
        return board.data();
    }
    // The console as F2 on the board opens it.
    frmConsole *openConsole()
    {
        QTest::keyClick(board.data(), Qt::Key_F2);
        console = game->existingConsole();
        return console.data();
    }

    // ---- The board, as the host uses it
    // Keys go to the active window, as the host's keyboard does.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {})
    {
        activate(board.data());
        QTest::keyClick(board.data(), k, mods);
        QCoreApplication::processEvents();
    }
    void activate(QWidget *window)
    {
        if (QApplication::activeWindow() == window)
            return;
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            qWarning("window not active");
    }
    // ---- The console
    void click(QAbstractButton *button)
    {
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    void pressMini(int cell, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(console->cmdCell[size_t(cell)], button, mods);
        if (console)
            QTest::mouseRelease(console->cmdCell[size_t(cell)], button, mods);
        QCoreApplication::processEvents();
    }
    void type(QLineEdit *edit, const QString &text)
    {
        activate(edit->window());
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    frmConsole::TeamRow &row(int team) { return console->teamRows[size_t(team - 1)]; }
    QString scoreLabel(int team) const { return board->lblScore[size_t(team - 1)]->text(); }
    QStringList log() const
    {
        QStringList lines;
        for (int i = 0; i < console->lstLog->count(); ++i)
            lines << console->lstLog->item(i)->text();
        return lines;
    }

    pryx::GameSession &session() { return game->context.session; }

    QPointer<frmConsole> console;
};

inline QScreen *HostScreen()
{
    return QGuiApplication::primaryScreen();
}

inline QScreen *RoomScreen()
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            return screen;
    return nullptr;
}

// Saves each screen as it looks now, when PRYX_SHOTS_DIR is set; the file
// names start with the prefix, then the count.
class Shots {
public:
    explicit Shots(QString prefix = QString())
        : folder_(qEnvironmentVariable("PRYX_SHOTS_DIR")), prefix_(std::move(prefix))
    {
    }
    void take(const QString &name)
    {
        if (folder_.isEmpty())
            return;
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ++count_;
        const QList<QScreen *> screens = QGuiApplication::screens();
        for (int s = 0; s < screens.size(); ++s) {
            const QString file = QDir(folder_).filePath(QStringLiteral("%1%2-%3-%4.png")
                                                            .arg(prefix_)
                                                            .arg(count_, 2, 10, QLatin1Char('0'))
                                                            .arg(screens[s] == HostScreen() ? "console" : "board")
                                                            .arg(name));
            screens[s]->grabWindow(0).save(file);
        }
    }

private:
    QString folder_;
    QString prefix_;
    int count_ = 0;
};

// Two columns of round 1 (so one daily double), one of round 2, a final.
inline QByteArray SmallSet()
{
    QByteArray text = "[Round1]\r\nTimer=20\r\nCategory0=Alpha\r\nCategory1=Beta\r\n[Round2]\r\nCategory0=Gamma\r\n";
    for (const QByteArray &section :
         {QByteArray("Round1Category0"), QByteArray("Round1Category1"), QByteArray("Round2Category0")}) {
        text += "[" + section + "]\r\n";
        for (int j = 0; j < 5; ++j)
            text += "Answer" + QByteArray::number(j) + "=" + section + " A" + QByteArray::number(j) + "\r\nQuestion" +
                    QByteArray::number(j) + "=" + section + " Q" + QByteArray::number(j) + "\r\n";
    }
    return text + "[Final]\r\nCategory=FinalC\r\nAnswer=FinalA\r\nQuestion=FinalQ\r\n";
}

} // namespace pryxtest
