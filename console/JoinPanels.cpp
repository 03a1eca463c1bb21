/*
 * Shows how to join with a phone in two places, a small panel and a large page, built once by the
 * constructor. show() writes the same address, PIN and phone counts into both, so they agree
 * whichever is in view. The buttons only emit largeRequested and smallRequested; switching between
 * the two is left to whoever receives them.
 */
#include "console/JoinPanels.h"

#include "console/ConsoleWidgets.h"
#include "console/JoinCode.h"
#include "core/session/GameSession.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pryx {

// The panel and this object belong to `panelParent`, the page to `pageParent`. show() and
// scaleType() use the widgets of both without a check, so both parents have to be alive when they
// are called. The session is kept by reference and must outlive this object too.
JoinPanels::JoinPanels(const GameSession &session, QWidget *panelParent, QWidget *pageParent)
    : QObject(panelParent), session_(session)
{
    buildPanel(panelParent);
    buildPage(pageParent);
}

void JoinPanels::buildPanel(QWidget *parent)
{
    fraJoin = new QFrame(parent);
    fraJoin->setObjectName(QStringLiteral("fraJoin"));
    fraJoin->setFrameShape(QFrame::StyledPanel);
    // A child widget would otherwise appear together with its parent; show() reveals the panel
    // once the join information says it is on.
    fraJoin->hide();
    auto *layout = new QHBoxLayout(fraJoin);
    picJoinCode = new JoinCode(fraJoin);
    layout->addWidget(picJoinCode, 0, Qt::AlignTop);
    auto *words = new QVBoxLayout;
    lblJoinTitle = NewConsoleLabel(QStringLiteral("lblJoinTitle"), fraJoin, QStringLiteral("Buzz with your phone"));
    lblJoinTitle->setText(QStringLiteral("Buzz with your phone"));
    lblJoinAddress = NewConsoleLabel(QStringLiteral("lblJoinAddress"), fraJoin, QStringLiteral("Join address"));
    lblJoinPin = NewConsoleLabel(QStringLiteral("lblJoinPin"), fraJoin, QStringLiteral("Room PIN"));
    lblJoinPhones = NewConsoleLabel(QStringLiteral("lblJoinPhones"), fraJoin, QStringLiteral("Phones joined"));
    lblJoinAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblJoinPhones->setWordWrap(true);
    cmdLargeCode = NewConsoleButton(QStringLiteral("cmdLargeCode"), QStringLiteral("Large &code"),
                                    QStringLiteral("Show the join code large, filling the console"), fraJoin);
    words->addWidget(lblJoinTitle);
    words->addWidget(lblJoinAddress);
    words->addWidget(lblJoinPin);
    words->addWidget(lblJoinPhones);
    words->addStretch(1);
    words->addWidget(cmdLargeCode, 0, Qt::AlignLeft);
    layout->addLayout(words, 1);
    connect(cmdLargeCode, &QPushButton::clicked, this, &JoinPanels::largeRequested);
}

// The code as large as the console's body, for phones a few metres away.
void JoinPanels::buildPage(QWidget *parent)
{
    fraLargeJoin = new QWidget(parent);
    fraLargeJoin->setObjectName(QStringLiteral("fraLargeJoin"));
    // A plain child widget paints no background of its own, and whatever lies behind the page
    // would show through.
    fraLargeJoin->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(fraLargeJoin);
    picLargeCode = new JoinCode(fraLargeJoin);
    // JoinCode's constructor gives every instance the name "picJoinCode"; the new name keeps the
    // two codes apart when they are looked up by name.
    picLargeCode->setObjectName(QStringLiteral("picLargeCode"));
    // Replaces the Preferred policy from JoinCode's constructor, so that the code takes spare room
    // in both directions. With stretches of 3 and 2 it gets the larger share beside the words.
    picLargeCode->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(picLargeCode, 3);
    auto *words = new QVBoxLayout;
    lblLargeTitle =
        NewConsoleLabel(QStringLiteral("lblLargeTitle"), fraLargeJoin, QStringLiteral("Buzz with your phone"));
    lblLargeTitle->setText(QStringLiteral("Buzz with your phone"));
    lblLargeAddress = NewConsoleLabel(QStringLiteral("lblLargeAddress"), fraLargeJoin, QStringLiteral("Join address"));
    lblLargePin = NewConsoleLabel(QStringLiteral("lblLargePin"), fraLargeJoin, QStringLiteral("Room PIN"));
    lblLargePhones = NewConsoleLabel(QStringLiteral("lblLargePhones"), fraLargeJoin, QStringLiteral("Phones joined"));
    lblLargeAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (QLabel *label : {lblLargeTitle, lblLargeAddress, lblLargePhones})
        label->setWordWrap(true);
    cmdSmallCode = NewConsoleButton(QStringLiteral("cmdSmallCode"), QStringLiteral("Back to the &console"),
                                    QStringLiteral("Back to the console"), fraLargeJoin);
    cmdSmallCode->setMinimumHeight(44);
    words->addStretch(1);
    words->addWidget(lblLargeTitle);
    words->addWidget(lblLargeAddress);
    words->addSpacing(12);
    words->addWidget(lblLargePin);
    words->addSpacing(12);
    words->addWidget(lblLargePhones);
    words->addStretch(1);
    words->addWidget(cmdSmallCode);
    layout->addLayout(words, 2);
    connect(cmdSmallCode, &QPushButton::clicked, this, &JoinPanels::smallRequested);
}

// Counts the phones of the session's teams only. With three teams and a list of {2, 1}, the third
// team counts 0 and the text begins "3 phones in", followed by each team's name and number.
QString JoinPanels::phonesText(const BuzzerJoinInfo &join) const
{
    if (session_.teams() < 1)
        return QStringLiteral("This game scores no teams: phones cannot join.");
    int total = 0;
    QStringList perTeam;
    for (int team = 1; team <= session_.teams(); ++team) {
        // Teams count from 1 and the list from 0; a list shorter than the number of teams is not
        // read past its end.
        const int n = team <= join.phones.size() ? join.phones[team - 1] : 0;
        total += n;
        perTeam << session_.teamName(team) + QStringLiteral(": ") + QString::number(n);
    }
    return (total == 1 ? QStringLiteral("1 phone in") : QString::number(total) + QStringLiteral(" phones in")) +
           QStringLiteral(" \u00b7 ") + perTeam.join(QStringLiteral(" \u00b7 "));
}

// Both places are filled even while joining is off; `join.on` decides only whether the small panel
// is visible. The large page is neither shown nor hidden here, so the receiver of the buttons'
// signals has to do that. It can be called as often as the phones change, since an unchanged code
// is not drawn again.
void JoinPanels::show(const BuzzerJoinInfo &join)
{
    // An empty PIN shows as a dash, so the line is never a bare "PIN".
    const QString pin = QStringLiteral("PIN ") + (join.pin.isEmpty() ? QStringLiteral("\u2014") : join.pin);
    const QString phones = phonesText(join);
    for (JoinCode *code : {picJoinCode, picLargeCode}) {
        code->setCode(join.code);
        code->setAccessibleName(QStringLiteral("QR code of ") + join.address);
    }
    for (QLabel *label : {lblJoinAddress, lblLargeAddress})
        label->setText(join.address);
    for (QLabel *label : {lblJoinPin, lblLargePin})
        label->setText(pin);
    for (QLabel *label : {lblJoinPhones, lblLargePhones})
        label->setText(phones);
    fraJoin->setAccessibleName(QStringLiteral("Buzz with your phone: ") + join.address + QStringLiteral(", ") + pin);
    fraJoin->setVisible(join.on);
}

// `base` must have its size in pixels. ScaledFont() multiplies pixelSize(), which is -1 for a font
// set in points, and every label would end up 1 pixel high. From a base of 20 pixels the PIN gets
// 44 in the panel and 80 on the page.
void JoinPanels::scaleType(const QFont &base, int screenHeight)
{
    lblJoinPin->setFont(ScaledFont(base, 2.2, true));
    lblJoinAddress->setFont(ScaledFont(base, 1.1, true));
    lblLargeAddress->setFont(ScaledFont(base, 2.0, true));
    lblLargePin->setFont(ScaledFont(base, 4.0, true));
    lblLargePhones->setFont(ScaledFont(base, 1.3));
    lblJoinTitle->setFont(ScaledFont(base, 1.0, true));
    lblLargeTitle->setFont(ScaledFont(base, 1.6, true));
    // Beside the teams the code takes up to four tenths of the screen's
    // height (on a laptop about 7 cm); "Large code" fills the console.
    picJoinCode->setPreferredSide(qRound(0.4 * screenHeight));
    // Only a wish to the layout: the least size stays at four pixels per module, so the page can
    // shrink with the console, and the code is drawn to fit the room it gets.
    picLargeCode->setPreferredSide(screenHeight);
}

} // namespace pryx
