// Phone buzzers on the board: the join panel beside the board and the strip
// on the TV with the team that buzzed. The session judges the buzzes.
#include "board/frmMain.h"

#include "board/BuzzerJoinPanel.h"
#include "core/rules/BoardRules.h"
#include "core/rules/PlayRules.h"
#include "core/session/TeamColours.h"
#include "game/GameContext.h"

namespace rules = pryx::rules;

void frmMain::BuildBuzzerViews()
{
    pnlBuzzerJoin = new pryx::BuzzerJoinPanel(this);
    pnlBuzzerJoin->hide();

    lblBuzzer = new QLabel(vseTV);
    lblBuzzer->setObjectName(QStringLiteral("lblBuzzer"));
    lblBuzzer->setTextFormat(Qt::PlainText); // a nickname is never markup
    lblBuzzer->setAlignment(Qt::AlignCenter);
    lblBuzzer->setAttribute(Qt::WA_TransparentForMouseEvents); // a click on it is a click on the TV
    lblBuzzer->hide();

    connect(&context_.session, &pryx::GameSession::buzzChanged, this, [this](const pryx::BuzzState &state) {
        if (!closed_)
            ShowBuzzStrip(state);
    });
}

void frmMain::ShowBuzzerJoin(const QString &Address, const QImage &Code, const QString &Pin, int Phones)
{
    if (!pnlBuzzerJoin)
        return;
    pnlBuzzerJoin->setJoin(Address, Code, Pin, Phones);
    pnlBuzzerJoin->setVisible(!Address.isEmpty() && !Pin.isEmpty());
    PlaceBuzzerViews();
}

// The panel takes the margin right of the board where the screen is wide
// enough to leave one, else the right end of the banner. The TV, raised
// above it, covers it while a clue is shown.
void frmMain::PlaceBuzzerViews()
{
    if (!pnlBuzzerJoin)
        return;
    const double SW = width();
    const auto g = pryx::ComputeBoardGeometry(SW, height(), VerticalGap);
    const double right = SW - (g.X0 + g.BW);
    QRect panel;
    if (right >= 0.12 * SW) {
        const double bottom = g.rowTops[4] + g.RH;
        const double w = right - 2 * HorizontalGap - 10;
        const double h = qMin(bottom - g.categoryTop, 1.9 * w);
        panel = pryx::RoundedRect(g.X0 + g.BW + HorizontalGap + 5, g.categoryTop, w, h);
    } else {
        const double h = qMax(40.0, g.H - 2 * VerticalGap);
        const double w = qMin(2.6 * h, 0.4 * SW);
        panel = pryx::RoundedRect(SW - w - HorizontalGap, VerticalGap, w, h);
    }
    pnlBuzzerJoin->setGeometry(panel);
    pnlBuzzerJoin->raise();
    vseTV->raise();

    if (lblBuzzer && lblBuzzer->isVisible())
        ShowBuzzStrip(context_.session.buzz());
}

// Along the TV's bottom edge, below the box the clue is fitted into (the
// middle 75 % of its height), so it never covers the clue.
void frmMain::ShowBuzzStrip(const pryx::BuzzState &State)
{
    if (!lblBuzzer)
        return;
    if (State.winner == 0) {
        lblBuzzer->hide();
        return;
    }
    const QString name = Session().teamName(State.winner);
    lblBuzzer->setText(State.nickname.isEmpty() ? name + QStringLiteral(" buzzed")
                                                : name + QStringLiteral(" buzzed: ") + State.nickname);
    const int w = vseTV->width();
    const int h = vseTV->height();
    const int stripHeight = qMax(12, qRound(0.1 * h));
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(qMax(8, qRound(stripHeight * 0.6)));
    lblBuzzer->setFont(font);
    lblBuzzer->setStyleSheet(QStringLiteral("color: white; background: %1;").arg(pryx::TeamColour(State.winner)));
    lblBuzzer->setGeometry(0, h - stripHeight - qRound(0.01 * h), w, stripHeight);
    lblBuzzer->show();
    lblBuzzer->raise();
}
