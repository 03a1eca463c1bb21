#pragma once
// Runs the whole program in this process, as main() does, and drives it
// from inside its event loop with the host's clicks and keys.
#include "app/Program.h"
#include "board/frmMain.h"
#include "editor/frmEditor.h"
#include "select/frmSelect.h"
#include "tests/support/ScriptedSeams.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace pryxtest {

// Starts the program, runs `drive` once its event loop is running, and
// returns the loop's exit code. Whatever `drive` leaves open (a failed check
// returns early) is closed afterwards so the program always ends.
inline int RunDriven(pryx::Program &program, const std::function<void()> &drive)
{
    // Timers left over from this run must not end a later one.
    auto running = std::make_shared<bool>(true);
    QTimer::singleShot(0, qApp, [&drive, running] {
        drive();
        QTimer::singleShot(0, qApp, [running] {
            if (!*running)
                return;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *editor = qobject_cast<frmEditor *>(w))
                    editor->SetModified(false); // no save question on the way out
                if (w->isVisible() && !w->parentWidget())
                    w->close();
            }
            QTimer::singleShot(0, qApp, [running] {
                if (*running)
                    QCoreApplication::quit();
            });
        });
    });
    const int rc = program.Run(*qApp);
    *running = false;
    return rc;
}

// Every message shown, one per line, for a failure's description.
inline QString ShownTexts(const pryx::ScriptedPrompts &prompts)
{
    QStringList texts;
    for (const pryx::PromptRequest &request : prompts.shown)
        texts << request.title + QStringLiteral(": ") + request.text;
    return texts.join(QLatin1Char('\n'));
}

// Clicks the catalogue entry whose file name starts with `name`.
inline bool ClickSetEntry(frmSelect &select, const QString &name)
{
    QListWidget *list = select.lstQuestions;
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem *item = list->item(row);
        if (!item->text().startsWith(name, Qt::CaseInsensitive))
            continue;
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        return list->currentItem() == item && item->isSelected();
    }
    return false;
}

inline QStringList EntryNames(frmSelect &select)
{
    QStringList names;
    for (int row = 0; row < select.lstQuestions->count(); ++row)
        names << select.lstQuestions->item(row)->text().section(QLatin1Char('\t'), 0, 0);
    return names;
}

// A press on a value cell as the host makes it (the board may close on it).
inline void PressCell(QPointer<frmMain> board, int cell, Qt::KeyboardModifiers mods = {})
{
    QTest::mousePress(board->vseQuestion[cell], Qt::LeftButton, mods);
    if (board)
        QTest::mouseRelease(board->vseQuestion[cell], Qt::LeftButton, mods);
}

// The TV's caption as one line: the text fitting breaks lines at blanks.
inline QString TvLine(const frmMain &board)
{
    return board.vseTV->caption().replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

} // namespace pryxtest
