/*
 * Lists the score changes with the newest in row 0. addLine() puts one entry on top, and fill()
 * replays the session's whole log through it, so scoreLog() has to run from oldest to newest for
 * the order to come out right.
 */
#include "console/ScoreLogView.h"

#include "console/ConsoleText.h"
#include "console/ConsoleWidgets.h"
#include "core/session/GameSession.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace pryx {

ScoreLogView::ScoreLogView(const GameSession &session, QWidget *parent) : QWidget(parent), session_(session)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lblLog = NewConsoleLabel(QStringLiteral("lblLog"), this, QStringLiteral("Score log"));
    // With the buddy set below, the "&l" makes Alt+L move the focus to the list.
    lblLog->setText(QStringLiteral("Score &log, newest first"));
    lstLog = new QListWidget(this);
    lstLog->setObjectName(QStringLiteral("lstLog"));
    lstLog->setAccessibleName(QStringLiteral("Score log, newest first"));
    lstLog->setAlternatingRowColors(true);
    lstLog->setWordWrap(true);
    lblLog->setBuddy(lstLog);
    layout->addWidget(lblLog);
    layout->addWidget(lstLog, 1);
}

void ScoreLogView::addLine(const ScoreEntry &entry)
{
    auto *item = new QListWidgetItem(LogLine(entry));
    if (entry.reason == ScoreReason::Undo || entry.reason == ScoreReason::Redo) {
        // Starts from the list's own font, so only the slant differs.
        QFont italic = lstLog->font();
        italic.setItalic(true);
        item->setFont(italic);
    }
    lstLog->insertItem(0, item);
    NameNewestLine();
}

// A reader meeting the list hears its newest line with its name.
void ScoreLogView::NameNewestLine()
{
    const QString name = QStringLiteral("Score log, newest first");
    lstLog->setAccessibleName(lstLog->count() > 0 ? name + QStringLiteral(": ") + lstLog->item(0)->text() : name);
}

void ScoreLogView::fill()
{
    lstLog->clear();
    for (const ScoreEntry &entry : session_.scoreLog())
        addLine(entry);
    // addLine() has named each line already; this call is for an empty log, where the name would
    // otherwise keep the last line of the old one.
    NameNewestLine();
}

} // namespace pryx
