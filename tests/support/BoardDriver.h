#pragma once
// A real game offscreen on the scripted seams: the fake sound library, a set
// file in a temporary folder, and the board's cells and TV used as the host
// uses them. The fixtures built on it open the game their own way.
#include "FakeSound.h"
#include "tests/support/ScriptedSeams.h"
#include "tests/support/SetFixtures.h"

#include "app/Navigator.h"
#include "board/frmMain.h"
#include "game/Preferences.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace pryxtest {

class BoardDriver : public ScriptedSeams {
public:
    explicit BoardDriver(QVector<double> draws) : ScriptedSeams(std::move(draws)) {}
    ~BoardDriver()
    {
        sound.onStatusRead(nullptr);
        game.reset();
    }

    QString setPath() const { return dir.filePath(QStringLiteral("Game.TQ2")); }
    bool writeSet(const pryx::QuestionSet &set) { return pryx::WriteFixtureSet(setPath(), set); }
    bool writeSetText(const QByteArray &text)
    {
        QFile file(setPath());
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
    }

    void press(int cell, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(board->vseQuestion[cell], button, mods);
        if (board)
            QTest::mouseRelease(board->vseQuestion[cell], button, mods);
    }
    void clickTV() { QTest::mouseClick(board->vseTV, Qt::LeftButton); }
    // Waits the 3 seconds the TV asks for, then clicks it.
    void nextOnTV()
    {
        clock.advanceSeconds(3);
        clickTV();
    }
    // A whole ordinary clue: answer, question, TV closed.
    void playClue(int cell)
    {
        press(cell);
        nextOnTV();
        nextOnTV();
    }

    pryx::GameState &state() { return game->context.state; }
    // The state of play, as the session holds it.
    const pryx::PlayState &play() const { return game->context.session.play(); }
    QString tvText() const { return board->vseTV->caption().remove(QLatin1Char('\n')); }
    bool tvShown() const { return board->vseTV->isVisible(); }

    QTemporaryDir dir;
    FakeSound sound;
    pryx::MemoryPreferences preferences; // what the host chose, for this test's run
    std::unique_ptr<pryx::Navigator> game;
    QPointer<frmMain> board;
};

} // namespace pryxtest
