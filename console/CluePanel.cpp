/*
 * Shows the operator the current clue with its answer, reply, wagers, buzzer state and timers, and
 * offers two buttons that act on the game. The constructor builds the widgets once; refresh() then
 * rewrites them from the session, while updateCountdown() redoes only the two timer lines and can
 * be called alone as time passes. The methods read the session afresh on each call, and clicks go
 * back to it through PostToSession, so a click's effect appears here only with a later refresh.
 */
#include "console/CluePanel.h"

#include "console/ConsoleText.h"
#include "console/ConsoleWidgets.h"
#include "core/rules/Clock.h"
#include "core/session/GameSession.h"
#include "core/session/TeamColours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pryx {

CluePanel::CluePanel(GameSession &session, Clock *clock, QWidget *parent)
    : QFrame(parent), session_(session), clock_(clock)
{
    setObjectName(QStringLiteral("fraClue"));
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    lblClue = NewConsoleLabel(QStringLiteral("lblClue"), this, QStringLiteral("Clue"));
    lblClue->setWordWrap(true);
    lblBuzz = NewConsoleLabel(QStringLiteral("lblBuzz"), this, QStringLiteral("Phone buzzers"));
    lblBuzz->setWordWrap(true);
    // Stays hidden until refreshBuzz finds the buzzers enabled.
    lblBuzz->hide();
    lblAnswer = NewConsoleLabel(QStringLiteral("lblAnswer"), this, QStringLiteral("Answer the room sees"));
    lblQuestion = NewConsoleLabel(QStringLiteral("lblQuestion"), this, QStringLiteral("Reply"));
    for (QLabel *text : {lblAnswer, lblQuestion}) {
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Ignoring the height hint keeps a long answer or reply from forcing the panel to grow.
        // The two labels get their height from their equal stretch in the layout instead, with 40
        // pixels as the least.
        text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
        text->setMinimumHeight(40);
    }
    lblAnswer->setStyleSheet(QStringLiteral("background: #e6ecff; border: 1px solid #8aa0e6; padding: 6px;"));
    lblQuestion->setStyleSheet(QStringLiteral("background: #fff4cc; border: 1px solid #c9a400; padding: 6px;"));
    lblWagers = NewConsoleLabel(QStringLiteral("lblWagers"), this, QStringLiteral("Wagers"));
    lblWagers->setWordWrap(true);
    lblCountdown = NewConsoleLabel(QStringLiteral("lblCountdown"), this, QStringLiteral("Countdown"));
    lblClickWait = NewConsoleLabel(QStringLiteral("lblClickWait"), this, QStringLiteral("Wait before the next click"));
    lblCountdown->setWordWrap(true);
    lblClickWait->setWordWrap(true);
    layout->addWidget(lblClue);
    layout->addWidget(lblBuzz);
    layout->addWidget(lblAnswer, 1);
    layout->addWidget(lblQuestion, 1);
    layout->addWidget(lblWagers);
    auto *timers = new QHBoxLayout;
    timers->addWidget(lblCountdown, 1);
    timers->addWidget(lblClickWait, 1);
    layout->addLayout(timers);

    auto *buttons = new QHBoxLayout;
    cmdTv = NewConsoleButton(QStringLiteral("cmdTv"), QString(), QStringLiteral("Click on the TV"), this);
    cmdTv->setMinimumHeight(44);
    cmdTv->setMinimumWidth(120);
    cmdEndMusic = NewConsoleButton(QStringLiteral("cmdEndMusic"), QStringLiteral("End the &music"),
                                   QStringLiteral("End the final's thinking music now"), this);
    buttons->addWidget(cmdTv, 3);
    buttons->addWidget(cmdEndMusic, 1);
    layout->addLayout(buttons);
    // Giving this as the context ties the connection to the panel, so the lambda does not run once
    // the panel is destroyed.
    connect(cmdTv, &QPushButton::clicked, this,
            [this] { PostToSession(session_, [](GameSession &s) { s.clickTv(); }); });
    connect(cmdEndMusic, &QPushButton::clicked, this,
            [this] { PostToSession(session_, [](GameSession &s) { s.endThinkingMusic(); }); });
}

void CluePanel::refresh()
{
    refreshClue();
    refreshBuzz();
    refreshButtons();
    updateCountdown();
}

void CluePanel::refreshClue()
{
    const Clue &clue = session_.clue();
    // The final counts as a clue even if its round is 0. With neither a round nor the final there
    // is nothing to show, and the labels get placeholders.
    const bool anyClue = clue.round > 0 || clue.final;
    QString heading =
        anyClue ? ClueText(clue.round, clue.category, clue.value, false, clue.final) : QStringLiteral("No clue yet");
    // A closed clue stays readable, marked as the last one, until the session's clue changes.
    if (anyClue && !session_.isClueOpen())
        heading = QStringLiteral("Last clue: ") + heading;
    if (clue.dailyDouble)
        heading += QStringLiteral("  \u2014  DAILY DOUBLE");
    else if (clue.final && anyClue)
        heading += QStringLiteral("  \u2014  FINAL");
    lblClue->setText(heading);
    lblAnswer->setText(anyClue ? QStringLiteral("Answer: ") + clue.answer : QStringLiteral("Answer: \u2014"));
    lblQuestion->setText(anyClue ? QStringLiteral("Reply: ") + clue.question : QStringLiteral("Reply: \u2014"));
    lblAnswer->setToolTip(clue.answer);
    lblQuestion->setToolTip(clue.question);

    QStringList wagers;
    for (int team = 1; team <= session_.teams(); ++team) {
        // Only a negative limit leaves a team out; a limit of 0 still lists it. A negative wager,
        // by contrast, keeps the team in the line with a dash in place of an amount.
        if (session_.wagerLimit(team) < 0)
            continue;
        const int32_t wager = session_.wager(team);
        // A team and its wager stay on one line: the line wraps between teams.
        const QString who = QString(session_.teamName(team)).replace(u' ', QChar::Nbsp);
        wagers << who + QChar::Nbsp + (wager < 0 ? QStringLiteral("\u2014") : Dollars(wager));
    }
    // With no team to list, the label is hidden, so the bare heading set below is not seen.
    lblWagers->setVisible(!wagers.isEmpty());
    lblWagers->setText(QStringLiteral("Wagers (the room does not see them): ") +
                       wagers.join(QStringLiteral("  \u00b7  ")));
}

void CluePanel::refreshBuzz()
{
    const BuzzState &buzz = session_.buzz();
    lblBuzz->setVisible(buzz.enabled);
    // The old text and style may stay, since the label is hidden and both are set again once
    // buzzers are enabled.
    if (!buzz.enabled)
        return;
    const Clue &clue = session_.clue();
    const bool judging = session_.isBuzzableAnswerShown();
    QString text;
    QString style = QStringLiteral("padding: 4px; border: 1px solid #888;");
    // The first matching case wins, so the order matters. A winner comes before open buzzers, and
    // the "every team was wrong" text is reached only when an answer is being judged with no
    // winner and the buzzers closed. The daily double and the final come before the reply case, so
    // they keep their own explanation after the reply is shown.
    if (buzz.winner > 0) {
        text = session_.teamName(buzz.winner) + QStringLiteral(" buzzed first");
        if (!buzz.nickname.isEmpty())
            text += QStringLiteral(": ") + buzz.nickname;
        if (judging)
            text += QStringLiteral(" \u2014 \u201c+\u201d if right, \u201c\u2212\u201d if wrong (the others may buzz "
                                   "again).");
        style = QStringLiteral("padding: 4px; font-weight: bold; color: white; background: %1;")
                    .arg(TeamColour(buzz.winner));
    } else if (buzz.open) {
        text = QStringLiteral("Buzzers open: the first phone to buzz wins.");
        style = QStringLiteral("padding: 4px; font-weight: bold; color: black; background: #fff3a0; "
                               "border: 2px solid #c9a400;");
    } else if (judging) {
        text = QStringLiteral("Every team was wrong: no more buzzing on this clue.");
    } else if (session_.isClueOpen() && clue.dailyDouble) {
        text = QStringLiteral("No buzzing on a daily double.");
    } else if (session_.isClueOpen() && clue.final) {
        text = QStringLiteral("No buzzing in the final.");
    } else if (session_.isClueOpen() && session_.isReplyShown()) {
        text = QStringLiteral("Buzzers closed: the reply is on the TV.");
    } else {
        text = QStringLiteral("Buzzers open when the answer is on the TV.");
    }
    // The locked-out teams are added to whichever text was chosen. If team 2 is locked out while
    // the buzzers are open, the line says that they are open and then names team 2 as sitting out.
    QStringList out;
    for (int team = 1; team <= session_.teams(); ++team)
        if (buzz.isLockedOut(team))
            out << session_.teamName(team);
    if (!out.isEmpty())
        text += QStringLiteral(" Sitting out this clue: ") + out.join(QStringLiteral(", ")) + QStringLiteral(".");
    lblBuzz->setText(text);
    lblBuzz->setStyleSheet(style);
    // The colours that mark the state mean nothing to a screen reader, so it gets the full
    // sentence.
    lblBuzz->setAccessibleDescription(text);
}

void CluePanel::refreshButtons()
{
    const bool shown = session_.isTvShown();
    const QString tv = TvCommandText(session_.tv(), shown);
    // The fallback keeps the button from going blank when there is no command text. The accessible
    // name is built from the button's text afterwards, so the two agree.
    cmdTv->setText(tv.isEmpty() ? QStringLiteral("Show reply / back to board") : tv);
    cmdTv->setAccessibleName(QStringLiteral("Click on the TV: ") + cmdTv->text());
    SetEnabledKeepingFocus(cmdTv, shown);
    SetEnabledKeepingFocus(cmdEndMusic, session_.musicDeadline() > 0);
}

void CluePanel::updateCountdown()
{
    // The clock may be null; the time then counts as 0.
    const qint64 now = clock_ ? clock_->nowMilliseconds() : 0;
    const TvState tv = session_.tv();
    QString countdown;
    // A deadline of 0 or less means that no such timer runs. Music comes before answer time if
    // both are set, and "time is up" needs both deadlines unset while an open clue's answer is
    // still on the TV.
    if (session_.musicDeadline() > 0)
        countdown = QStringLiteral("Thinking music: ") + SecondsLeft(session_.musicDeadline() - now);
    else if (session_.answerDeadline() > 0)
        countdown = QStringLiteral("Answer time: ") + SecondsLeft(session_.answerDeadline() - now);
    else if (session_.isTvShown() && session_.isClueOpen() && tv.step == TvStep::Answer && tv.cell >= 0)
        countdown = QStringLiteral("Answer time is up");
    lblCountdown->setText(countdown);

    QString wait;
    if (session_.isTvShown() && tv.step != TvStep::Nothing) {
        // With the next click allowed at 12000 and now at 10500, 1500 ms are left; from 12000 on,
        // the line says that the click is taken.
        const qint64 left = session_.nextClickAt() - now;
        wait = left > 0 ? QStringLiteral("Next click on the TV in ") + SecondsLeft(left)
                        : QStringLiteral("The TV takes the next click");
    }
    lblClickWait->setText(wait);
}

// The sizes are worked out from base and not from the widgets' current fonts, so repeated calls do
// not multiply the factors.
void CluePanel::scaleType(const QFont &base)
{
    lblClue->setFont(ScaledFont(base, 1.15, true));
    lblAnswer->setFont(ScaledFont(base, 1.25));
    lblQuestion->setFont(ScaledFont(base, 1.25, true));
    lblCountdown->setFont(ScaledFont(base, 1.2, true));
    lblClickWait->setFont(ScaledFont(base, 1.0));
    cmdTv->setFont(ScaledFont(base, 1.2, true));
    lblBuzz->setFont(ScaledFont(base, 1.15));
}

} // namespace pryx
