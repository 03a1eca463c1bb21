#pragma once
// The program started again and again on the same folders, with its games
// journaled into a temporary data folder: a "crash" is the program's windows
// going away without closing, as when its process dies. Sounds are recorded
// by cue, and every message box is recorded with whether the selection
// window was on the screen when it came.
#include "JournalGame.h"
#include "tests/e2e/ProgramDriver.h"
#include "tests/e2e/ProgramFolder.h"

#include "app/Navigator.h"
#include "game/SoundPlayer.h"
#include "select/frmSelect.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <functional>

namespace pryxtest {

class RecordingSound final : public pryx::SoundPlayer {
public:
    bool hasLibrary() const override { return false; }
    int32_t openDevice(int32_t) override { return 0; }
    void closeDevice() override {}
    void play(pryx::Cue cue) override { cues << cue; }
    void playToEnd(pryx::Cue cue) override { cues << cue; }
    void cutWaitShort() override {}
    QList<pryx::Cue> cues;
};

struct Shown {
    pryx::PromptRequest request;
    bool overSelection = false; // the selection window was shown at that moment
};

class WatchingPrompts final : public pryx::Prompts {
public:
    pryx::PromptAnswer ask(const pryx::PromptRequest &request) override
    {
        const QWidget *select = watched ? watched() : nullptr;
        shown.append({request, select && select->isVisible()});
        if (!script.isEmpty())
            return script.takeFirst();
        return pryx::defaultAnswerOf(request);
    }
    QStringList texts() const
    {
        QStringList list;
        for (const Shown &s : shown)
            list << s.request.text;
        return list;
    }
    // Texts shown that start with this.
    int count(const QString &start) const
    {
        int n = 0;
        for (const Shown &s : shown)
            n += s.request.text.startsWith(start);
        return n;
    }
    QVector<Shown> shown;
    QVector<pryx::PromptAnswer> script;
    std::function<const QWidget *()> watched;
};

inline const QString kUnableToLoad = QStringLiteral("Unable to load ");
inline const QString kResumeQuestion = QStringLiteral("The last game on Resume.TQ2 did not finish (");
inline const QString kUnreadable = QStringLiteral("The journal of an earlier game cannot be read");

class ResumeProgram {
public:
    ResumeProgram()
    {
        prompts.watched = [this]() -> const QWidget * { return game ? game->existingSelect() : nullptr; };
        pryx::WriteFixtureSet(setPath(), pryx::FullSampleSet());
    }
    ~ResumeProgram() { game.reset(); }

    QString setPath() const { return folders.documents + QStringLiteral("Resume.TQ2"); }
    QString journalPath() const { return store.journalPath(); }

    pryx::Services services()
    {
        pryx::Services seams{&prompts, &clock, &sleeper, &random, &dialogs};
        seams.sound = &sound;
        seams.journal = &store;
        return seams;
    }

    // The entry routine, as at the program's start.
    frmSelect &start()
    {
        game.reset();
        sound.cues.clear();
        sleeper.pauses.clear();
        game = std::make_unique<pryx::Navigator>(services(), folders.program);
        game->Start(1024);
        return *game->existingSelect();
    }
    // The program's windows go without closing: its process died.
    void crash() { game.reset(); }

    frmSelect &select() { return *game->existingSelect(); }
    QPointer<frmMain> board() { return game ? game->existingBoard() : nullptr; }
    pryx::GameState &state() { return game->context.state; }
    // The state of play, as the session holds it.
    const pryx::PlayState &play() const { return game->context.session.play(); }

    QPointer<frmMain> startGame(int teams)
    {
        if (!ClickSetEntry(select(), QStringLiteral("Resume")))
            return nullptr;
        select().cmbScore->setCurrentIndex(teams);
        QTest::mouseClick(select().cmdStart, Qt::LeftButton);
        return board();
    }

    void press(int cell, Qt::KeyboardModifiers mods = {}) { PressCell(board(), cell, mods); }
    void override(int cell) { press(cell, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier); }
    void clickTV()
    {
        clock.advanceSeconds(3);
        QTest::mouseClick(board()->vseTV, Qt::LeftButton);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(board().data(), k, mods); }
    void nextRoundKey() { key(Qt::Key_N, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier); }
    bool tvShown() { return board() && board()->vseTV->isVisible(); }
    // A cell's clue from the press to the TV closing.
    void playCell(int cell)
    {
        press(cell);
        for (int click = 0; click < 5 && tvShown(); ++click)
            clickTV();
    }

    // On to the end, team 1 scoring every clue; true when the board closed.
    bool playToEnd(int maxSteps = 2000)
    {
        for (int step = 0; board() && !board()->BoardClosed(); ++step) {
            if (step >= maxSteps)
                return false;
            if (tvShown()) {
                clickTV();
                if (board() && !tvShown())
                    key(Qt::Key_1);
                continue;
            }
            int cell = 0;
            while (cell < 30 && board()->vseQuestion[cell]->caption().isEmpty())
                ++cell;
            press(cell < 30 ? cell : 0);
        }
        return QTest::qWaitFor([&] { return board().isNull(); });
    }

    // What the host sees on the board, as text.
    QString boardView()
    {
        frmMain &b = *board();
        QStringList parts;
        parts << QStringLiteral("R%1").arg(play().CurrentRound);
        QStringList titles;
        for (auto *panel : b.vseCategory)
            titles << panel->caption();
        parts << titles.join(u'|');
        QString cells;
        for (auto *cell : b.vseQuestion)
            cells += cell->caption().isEmpty() ? u'.' : u'#';
        parts << cells << QStringLiteral("c%1").arg(play().ClearedCells);
        QStringList scores;
        for (int t = 0; t < b.Teams; ++t)
            scores << QString::number(play().Scores[size_t(t)]);
        parts << scores.join(u',');
        parts << QStringLiteral("dd%1,%2").arg(play().DailyDoubleCells[0]).arg(play().DailyDoubleCells[1]);
        parts << (b.vseTV->isVisible() ? QStringLiteral("tv ") + b.TvMarker() : QStringLiteral("board"));
        return parts.join(u' ');
    }

    ProgramFolders folders;
    QTemporaryDir data;
    pryx::JournalStore store{data.filePath(QStringLiteral("PryxTriv"))};
    WatchingPrompts prompts;
    pryx::FakeClock clock;
    pryx::RecordingSleeper sleeper;
    pryx::ScriptedRandom random{{0.37, 0.81}};
    pryx::ScriptedFileDialogs dialogs;
    RecordingSound sound;
    std::unique_ptr<pryx::Navigator> game;
};

} // namespace pryxtest
