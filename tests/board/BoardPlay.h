#pragma once
// Drives a real board offscreen for the rules-of-play tests: scripted
// services, the fake sound library, a set file in a temporary folder, and
// helpers that press cells, click the TV and type keys as the host would.
#include "FakeSound.h"
#include "tests/support/SetFixtures.h"

#include "app/Navigator.h"
#include "board/frmMain.h"
#include "tests/support/ScriptedSeams.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace pryxtest {

class BoardPlay : public ScriptedSeams {
public:
    explicit BoardPlay(QVector<double> draws = {0.99, 0.95}) : ScriptedSeams(std::move(draws))
    {
        game = std::make_unique<pryx::Navigator>(services(), dir.path());
        installed = sound.install(game->context.state);
    }
    ~BoardPlay()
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

    void press(int cell, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(board->vseQuestion[cell], button, mods);
        if (board)
            QTest::mouseRelease(board->vseQuestion[cell], button, mods);
    }
    void override(int cell) { press(cell, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier); }
    void clickTV() { QTest::mouseClick(board->vseTV, Qt::LeftButton); }
    // Waits the 3 seconds the TV asks for, then clicks it.
    void nextOnTV()
    {
        clock.advanceSeconds(3);
        clickTV();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(board.data(), k, mods); }
    void nextRoundKey() { key(Qt::Key_N, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier); }
    void quitKey() { key(Qt::Key_Q, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier); }

    // A whole ordinary clue: answer, question, TV closed.
    void playClue(int cell)
    {
        press(cell);
        nextOnTV();
        nextOnTV();
    }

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

    pryx::GameState &state() { return game->context.state; }
    QString tvText() const { return board->vseTV->caption().remove(QLatin1Char('\n')); }
    bool tvShown() const { return board->vseTV->isVisible(); }

    QTemporaryDir dir;
    FakeSound sound;
    bool installed = false;
    std::unique_ptr<pryx::Navigator> game;
    QPointer<frmMain> board;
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
