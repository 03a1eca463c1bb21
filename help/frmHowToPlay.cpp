#include "help/frmHowToPlay.h"

#include "core/rules/HelpTopics.h"
#include "game/GameContext.h"
#include "game/Pictures.h"
#include "platform/CaptionPanel.h"
#include "platform/OptionButton.h"
#include "platform/PictureBox.h"
#include "platform/WindowPlacement.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>

namespace {

constexpr QSize kOuterSize(640, 480);
constexpr int kMargin = 15;
constexpr int kButtonPanelHeight = 50;
constexpr int kButtonInset = 6; // between the panel's edge and its buttons, and between buttons

QFont HelpFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    return font;
}

// The text box breaks paragraphs at line feeds only.
QString AsBoxText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

frmHowToPlay::frmHowToPlay(pryx::GameContext &context, QWidget *parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("frmHowToPlay"));
    setWindowTitle(QStringLiteral("How To Play Trivolo!"));
    CreateControls();
    Form_Load();
}

void frmHowToPlay::CreateControls()
{
    vseButtons = new pryx::CaptionPanel(this);
    vseButtons->setObjectName(QStringLiteral("vseButtons"));
    connect(vseButtons, &pryx::CaptionPanel::realignFrame, this, &frmHowToPlay::ArrangeTopicButtons);

    // Exclusive once the host has pressed one; none is pressed at first.
    topicGroup_ = new QButtonGroup(this);
    topicGroup_->setExclusive(true);
    for (int i = 0; i < pryx::kHelpTopicCount; ++i)
        optHelp[size_t(i)] = pryx::NewOptionButton(pryx::HelpTopicCaption(i), QStringLiteral("optHelp_%1").arg(i),
                                                   HelpFont(), *topicGroup_, i, vseButtons);
    connect(topicGroup_, &QButtonGroup::idClicked, this, &frmHowToPlay::optHelp_Click);
    pryx::ChooseOptionsWithArrows(*topicGroup_);

    picText = new pryx::PictureBox(this);

    txtPlay = new QPlainTextEdit(this);
    txtPlay->setObjectName(QStringLiteral("txtPlay"));
    txtPlay->setFont(HelpFont());
    txtPlay->setReadOnly(true);
    txtPlay->document()->setDocumentMargin(8);
    txtPlay->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtPlay->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The arrow keys move a caret line by line, which a screen reader reads;
    // the caret shows once the keyboard is used in the text, so that a
    // click leaves the text as it looked.
    txtPlay->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtPlay->setCursorWidth(0);
    txtPlay->installEventFilter(this);
}

bool frmHowToPlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtPlay && txtPlay->cursorWidth() == 0) {
        const bool keyboard =
            event->type() == QEvent::KeyPress ||
            (event->type() == QEvent::FocusIn && static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason);
        if (keyboard)
            txtPlay->setCursorWidth(1);
    }
    return QWidget::eventFilter(watched, event);
}

void frmHowToPlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmHowToPlay::Form_Load()
{
    PlaceOnScreen();
    optHelp_Click(0);
}

void frmHowToPlay::PlaceOnScreen()
{
    pryx::PlaceOnScreen(*this, kOuterSize);
}

void frmHowToPlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (placed_)
        return;
    placed_ = true;
    pryx::PlaceOnScreenWithItsFrame(*this, kOuterSize);
}

void frmHowToPlay::optHelp_Click(int Index)
{
    const QString text = pryx::HelpTopicText(Index);
    if (text.isEmpty())
        return;
    txtPlay->setPlainText(AsBoxText(text));
    // A reader hears the topic shown as the selected one, pressed or not.
    for (int i = 0; i < int(optHelp.size()); ++i)
        pryx::SetOptionShown(*optHelp[size_t(i)], i == Index);
}

void frmHowToPlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmHowToPlay::Form_Resize()
{
    const int sw = width();
    const int sh = height();
    pryx::PaintGradient(*this);

    vseButtons->moveTo(QRect(kMargin, kMargin, qMax(0, sw - 2 * kMargin), kButtonPanelHeight));

    // The gradient varies only from left to right, so the strip at the top of
    // the window matches what lies behind the panel.
    picText->setPixelSize(vseButtons->size());
    picText->clear();
    picText->drawImage(QPoint(0, 0), pryx::BackgroundRegion(*this, QRect(QPoint(kMargin, 0), vseButtons->size())));
    vseButtons->setPicture(picText->image());

    const int textTop = vseButtons->y() + kMargin + vseButtons->height();
    txtPlay->setGeometry(kMargin, textTop, qMax(0, sw - 2 * kMargin), qMax(0, sh - 3 * kMargin - vseButtons->height()));
}

void frmHowToPlay::ArrangeTopicButtons()
{
    const int count = int(optHelp.size());
    const int inner = vseButtons->width() - 2 * kButtonInset - (count - 1) * kButtonInset;
    const int height = qMax(0, vseButtons->height() - 2 * kButtonInset);
    for (int i = 0; i < count; ++i) {
        const int left = kButtonInset + (inner * i) / count + i * kButtonInset;
        const int right = kButtonInset + (inner * (i + 1)) / count + i * kButtonInset;
        optHelp[size_t(i)]->setGeometry(left, kButtonInset, qMax(0, right - left), height);
    }
}

void frmHowToPlay::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    emit finished();
}
