/*
 * Shows a row of controls for each team and turns clicks and typed amounts into requests to the
 * session. buildRows() makes the rows and has to run again when the number of teams changes;
 * refresh() only rewrites the rows that exist. Typed amounts are checked in commitWager() and
 * commitCorrection() before they are posted, and message() carries the reason for a refusal or an
 * empty text once one is taken. Teams count from 1, so a team's number is its grid row and its
 * index in rows is one less.
 */
#include "console/TeamsTable.h"

#include "console/ConsoleText.h"
#include "console/ConsoleWidgets.h"
#include "core/session/GameSession.h"
#include "core/session/TeamColours.h"
#include "core/session/Wagers.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pryx {

namespace {

constexpr int kRowPadding = 4; // left and right of a team's name and score

bool IsUndoKey(const QKeyEvent &key)
{
    // The mask drops modifiers such as the keypad's but keeps Alt, so Ctrl+Alt+Z is not an undo
    // key.
    const auto mods = key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return (key.key() == Qt::Key_Z &&
            (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier))) ||
           (key.key() == Qt::Key_Y && mods == Qt::ControlModifier);
}

// A team's name in its row: marked when it buzzed first, or sits the clue out.
QString NameText(const QString &name, bool buzzedFirst, bool sitsOut)
{
    // The buzz mark wins if both are set.
    if (buzzedFirst)
        return QStringLiteral("\u25b6 ") + name;
    return sitsOut ? name + QStringLiteral(" (out)") : name;
}

} // namespace

TeamsTable::TeamsTable(GameSession &session, QWidget *parent) : QFrame(parent), session_(session)
{
    setObjectName(QStringLiteral("fraTeams"));
    setFrameShape(QFrame::StyledPanel);
    grid_ = new QGridLayout(this);
    grid_->setHorizontalSpacing(6);
    grid_->setVerticalSpacing(3);
    const QStringList headers{QStringLiteral("Team"),
                              QStringLiteral("Score"),
                              QStringLiteral("This clue"),
                              QString(),
                              QStringLiteral("Wager"),
                              QString(),
                              QString(),
                              QStringLiteral("Correct the score"),
                              QString()};
    for (int column = 0; column < headers.size(); ++column) {
        if (headers[column].isEmpty())
            continue;
        QLabel *header = NewConsoleLabel(QStringLiteral("lblTeamsHeader_%1").arg(column), this, headers[column]);
        header->setText(headers[column]);
        headers_.push_back(header);
        // Headers that cover two controls: "This clue" spans plus and minus (columns 2 and 3),
        // "Wager" the field and Right (4 and 5), "Correct the score" the field and Set (7 and 8).
        // Wrong, in column 6, has none.
        grid_->addWidget(header, 0, column, 1, column == 2 || column == 4 || column == 7 ? 2 : 1);
    }
    grid_->setColumnStretch(1, 1);
}

void TeamsTable::buildRows()
{
    // Deleting a widget also takes it out of the grid and ends its connections. It happens at
    // once, so buildRows() must not be called from a signal of one of these widgets, and copies of
    // the old pointers are dead afterwards.
    for (TeamRow &row : rows)
        for (QWidget *w : std::initializer_list<QWidget *>{row.name, row.score, row.plus, row.minus, row.wager,
                                                           row.right, row.wrong, row.correction, row.set})
            delete w;
    rows.clear();
    const int teams = session_.teams();
    for (int team = 1; team <= teams; ++team)
        addRow(team);
    grid_->setRowStretch(teams + 1, 1);
    // Until scaleType() has run, base_ is a default font set in points, whose pixelSize() is -1,
    // and there is nothing to apply yet.
    if (base_.pixelSize() > 0)
        scaleType(base_); // the new rows take the screen's type too
}

void TeamsTable::addRow(int team)
{
    TeamRow row;
    const QString who = session_.teamName(team);
    row.name = NewConsoleLabel(QStringLiteral("lblTeam_%1").arg(team), this, who);
    row.name->setText(who);
    row.score = NewConsoleLabel(QStringLiteral("lblScore_%1").arg(team), this, who + QStringLiteral(" score"));
    row.score->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Made without texts: refreshRow() writes the captions and accessible names, which change with
    // the clue's value.
    row.plus = NewConsoleButton(QStringLiteral("cmdPlus_%1").arg(team), QString(), QString(), this);
    row.minus = NewConsoleButton(QStringLiteral("cmdMinus_%1").arg(team), QString(), QString(), this);
    row.wager = new QLineEdit(this);
    row.wager->setObjectName(QStringLiteral("txtWager_%1").arg(team));
    row.wager->setAccessibleName(who + QStringLiteral(" wager"));
    row.right = NewConsoleButton(QStringLiteral("cmdRight_%1").arg(team), QStringLiteral("Right"),
                                 who + QStringLiteral(": wager right, add it"), this);
    row.wrong = NewConsoleButton(QStringLiteral("cmdWrong_%1").arg(team), QStringLiteral("Wrong"),
                                 who + QStringLiteral(": wager wrong, take it away"), this);
    row.correction = new QLineEdit(this);
    row.correction->setObjectName(QStringLiteral("txtCorrection_%1").arg(team));
    row.correction->setAccessibleName(who + QStringLiteral(" corrected score"));
    row.correction->setPlaceholderText(QStringLiteral("score"));
    row.set = NewConsoleButton(QStringLiteral("cmdSet_%1").arg(team), QStringLiteral("Set"),
                               who + QStringLiteral(": set the corrected score"), this);
    for (QLineEdit *edit : {row.wager, row.correction}) {
        edit->installEventFilter(this);
        edit->setMaxLength(16);
        edit->setMinimumWidth(50);
        edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    const QList<QWidget *> cells{row.name,  row.score, row.plus,       row.minus, row.wager,
                                 row.right, row.wrong, row.correction, row.set};
    // The team's number serves as the grid row, since row 0 holds the headers.
    for (int column = 0; column < cells.size(); ++column)
        grid_->addWidget(cells[column], team, column);

    // Captures the team by value, because the buttons call it long after addRow() has returned.
    const auto step = [this, team](bool subtract) {
        PostToSession(session_, [team, subtract](GameSession &session) {
            session.teamKey(team, subtract, ScoreSource::Console);
        });
    };
    connect(row.plus, &QPushButton::clicked, this, [step] { step(false); });
    connect(row.minus, &QPushButton::clicked, this, [step] { step(true); });
    // A wager typed is a wager kept: Enter, Tab or a click elsewhere takes it.
    connect(row.wager, &QLineEdit::editingFinished, this, [this, team] { commitWager(team, false); });
    // The init capture "right = right" makes a plain copy; a structured binding cannot be captured
    // directly before C++20.
    for (auto [button, right] : {std::pair{row.right, true}, std::pair{row.wrong, false}})
        connect(button, &QPushButton::clicked, this, [this, team, right = right] {
            // commitWager() posts a newly typed wager before the judgement is posted, so the two
            // go out in that order. If the amount is refused, nothing is judged.
            if (commitWager(team, true))
                PostToSession(session_, [team, right](GameSession &session) { session.judgeWager(team, right); });
        });
    // Only Enter or Set takes a correction. Unlike a wager, a half-typed score is not taken when
    // the host leaves the field.
    connect(row.correction, &QLineEdit::returnPressed, this, [this, team] { commitCorrection(team); });
    connect(row.set, &QPushButton::clicked, this, [this, team] { commitCorrection(team); });
    rows.push_back(row);
}

void TeamsTable::refresh()
{
    // Goes by the rows built, not by the session's team count, so it does nothing before
    // buildRows().
    for (int team = 1; team <= int(rows.size()); ++team)
        refreshRow(team);
}

void TeamsTable::refreshRow(int team)
{
    TeamRow &row = rows[size_t(team - 1)];
    const int32_t value = session_.stepValue(); // nothing the step on the TV does not have
    const BuzzState &buzz = session_.buzz();
    const QString who = session_.teamName(team);
    const bool canScore = session_.canScore(team, ScoreSource::Console);
    // The team that buzzed first in its colour, and in words.
    const bool first = buzz.enabled && buzz.winner == team;
    const bool sitsOut = buzz.enabled && buzz.isLockedOut(team);
    // The same padding either way, so that a buzz moves no column.
    const QString padding = QStringLiteral("padding: 2px %1px;").arg(kRowPadding);
    const QString highlight =
        first ? padding + QStringLiteral("background: %1; color: white;").arg(TeamColour(team)) : padding;
    row.name->setStyleSheet(highlight);
    row.score->setStyleSheet(highlight);
    row.name->setAccessibleName(who + (first     ? QStringLiteral(", buzzed first")
                                       : sitsOut ? QStringLiteral(", sits out this clue")
                                                 : QString()));
    row.name->setText(NameText(who, first, sitsOut));
    // The later colour wins within the style, so the name turns grey while the score keeps its
    // look.
    if (sitsOut)
        row.name->setStyleSheet(highlight + QStringLiteral("color: #666;"));
    // As wide as its widest text while buzzers are on, so that a buzz moves nothing.
    row.name->setMinimumWidth(buzz.enabled ? nameWidth_ : 0);
    row.score->setText(Dollars(session_.score(team)));
    // With no value to step by, the buttons show the word "value" instead of an amount of zero.
    row.plus->setText(value ? QStringLiteral("+ ") + Dollars(value) : QStringLiteral("+ value"));
    row.minus->setText(value ? QStringLiteral("\u2212 ") + Dollars(value) : QStringLiteral("\u2212 value"));
    row.plus->setAccessibleName(who + QStringLiteral(": add ") + Dollars(value));
    row.minus->setAccessibleName(who + QStringLiteral(": take away ") + Dollars(value));
    SetEnabledKeepingFocus(row.plus, canScore);
    SetEnabledKeepingFocus(row.minus, canScore);
    // A negative limit means the team has no wager to make. Zero is a real limit: the field stays
    // open and shows "max 0".
    const int32_t limit = session_.wagerLimit(team);
    const bool wagering = limit >= 0;
    const bool judged = session_.isWagerJudged(team); // a wager is judged once
    SetEnabledKeepingFocus(row.wager, wagering && !judged);
    SetEnabledKeepingFocus(row.right, wagering && !judged);
    SetEnabledKeepingFocus(row.wrong, wagering && !judged);
    row.wager->setPlaceholderText(wagering ? QStringLiteral("max ") + rules::GroupedAmount(limit) : QString());
    const int32_t wager = session_.wager(team);
    // A field being typed in is left alone, or any change in the session would wipe the host's
    // half-typed amount. Elsewhere setText() also resets the modified flag, which is how
    // commitWager() tells the session's amount from a typed one. A negative wager means none and
    // leaves the field empty; 0 is shown.
    if (!row.wager->hasFocus())
        row.wager->setText(wagering && wager >= 0 ? QString::number(wager) : QString());
    row.wager->setAccessibleDescription(wagering ? QStringLiteral("up to ") + Dollars(limit) : QString());
}

void TeamsTable::scaleType(const QFont &base)
{
    // Kept so that buildRows() can give later rows the same type.
    base_ = base;
    for (QLabel *header : headers_)
        header->setFont(ScaledFont(base, 0.9));
    // The typed fields as wide as a large amount, so that the buttons keep their width.
    const int fieldWidth = QFontMetrics(base).horizontalAdvance(QStringLiteral("-$1,000,000")) + base.pixelSize();
    for (TeamRow &row : rows) {
        row.name->setFont(ScaledFont(base, 1.1, true));
        row.score->setFont(ScaledFont(base, 1.3, true));
        row.wager->setMaximumWidth(fieldWidth);
        row.correction->setMaximumWidth(fieldWidth);
    }
    const QFontMetrics name(ScaledFont(base, 1.1, true));
    const QString widest = GameSession::defaultTeamName(10);
    // Both marks are measured, since either may be the wider. At a 20 pixel base the extra is 2 *
    // 4 + 20 / 2 = 18 pixels. This is only a minimum, so a longer name still widens the column.
    nameWidth_ = qMax(name.horizontalAdvance(NameText(widest, true, false)),
                      name.horizontalAdvance(NameText(widest, false, true))) +
                 2 * kRowPadding + base.pixelSize() / 2;
    // refreshRow() is where nameWidth_ reaches the labels, so the new width needs a refresh to
    // show.
    refresh();
}

// ---- Typed amounts ------------------------------------------------------------

// The wager the host typed in the field, taken when the field is left, on
// Enter, or before Right and Wrong judge it (forJudging: a missing wager is
// said). A field the host did not type in shows the session's wager already.
// True when the team has a wager to judge.
bool TeamsTable::commitWager(int team, bool forJudging)
{
    if (team < 1 || team > int(rows.size()))
        return false;
    QLineEdit &edit = *rows[size_t(team - 1)].wager;
    const QString text = edit.text().trimmed();
    // Leaving an emptied field keeps the wager the session has. With 500 kept and the field
    // cleared, leaving it returns true and changes nothing, but judging goes on to the empty check
    // below and asks for a wager instead of using the 500.
    if (!edit.isModified() || (text.isEmpty() && !forJudging)) {
        if (forJudging && session_.wager(team) < 0)
            emit message(session_.teamName(team) + QStringLiteral(": type the wager first."));
        return session_.wager(team) >= 0;
    }
    const int32_t limit = session_.wagerLimit(team);
    if (text.isEmpty()) {
        emit message(session_.teamName(team) + QStringLiteral(": type the wager first."));
        return false;
    }
    const WagerCheck check = CheckWager(text, limit);
    if (check.problem != WagerProblem::None) {
        emit message(WagerProblemText(check.problem, team, limit));
        return false;
    }
    emit message(QString());
    // Enter is often followed by the loss of focus, and both end the editing. With the flag
    // cleared, the second call stops at the first check instead of taking the amount again.
    edit.setModified(false);
    if (session_.wager(team) != check.amount) {
        const int32_t amount = check.amount;
        PostToSession(session_, [team, amount](GameSession &session) { session.setWager(team, amount); });
    }
    // True means that the amount passed CheckWager() and was posted if it was new; what setWager()
    // answers is not read here.
    return true;
}

void TeamsTable::commitCorrection(int team)
{
    if (team < 1 || team > int(rows.size()))
        return;
    QLineEdit &edit = *rows[size_t(team - 1)].correction;
    // Only what the host typed in the field: never a text that got there
    // by itself.
    const std::optional<int32_t> total = edit.isModified() ? ParseDollars(edit.text()) : std::nullopt;
    // An untouched field and an unreadable amount both end here with the same message, and the
    // score stays as it is.
    if (!total) {
        emit message(session_.teamName(team) +
                     QStringLiteral(": type the corrected score as a whole number of dollars, such as 1200 or -300."));
        return;
    }
    emit message(QString());
    // The amount is already held in total, so the field can be emptied for the next correction.
    edit.clear();
    const int32_t amount = *total;
    PostToSession(session_, [team, amount](GameSession &session) { session.correctScore(team, amount); });
}

// In the typed fields Ctrl+Z and Ctrl+Y stay the score log's undo and redo.
bool TeamsTable::eventFilter(QObject *watched, QEvent *event)
{
    // Qt offers a key to the focused widget as a ShortcutOverride before it tries shortcuts, and a
    // line edit would claim these keys for its own undo. Ignoring the event and returning true
    // keeps it from the field, so the window's shortcuts fire. The type is tested first because
    // the cast to QKeyEvent is valid only then.
    if (event->type() == QEvent::ShortcutOverride && qobject_cast<QLineEdit *>(watched) &&
        IsUndoKey(*static_cast<QKeyEvent *>(event))) {
        event->ignore();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace pryx
