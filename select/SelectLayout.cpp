// The layout pass of the selection window, run on every size change.
#include "select/frmSelect.h"

#include "game/GameContext.h"
#include "game/Pictures.h"
#include "platform/CaptionPanel.h"
#include "platform/LabelWidth.h"
#include "platform/PictureBox.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>

namespace {

constexpr int kMargin = 15;
constexpr int kButtonSpacing = 20;

// n / 2 to the nearest whole number, a tie going to the even one.
int halfRoundedToEven(int n)
{
    const int down = n >= 0 ? n / 2 : -((-n + 1) / 2); // floor
    if (n % 2 == 0)
        return down;
    return down % 2 == 0 ? down : down + 1;
}

} // namespace

void frmSelect::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmSelect::Form_Resize()
{
    const int W = width();
    const int H = height();
    if (isMinimized() || W <= 0 || H <= 0)
        return;

    pryx::PaintGradient(*this);

    const int comboHeight = cmbScore->height();
    lblScore->resize(pryx::LabelWidthForCaption(lblScore->font(), lblScore->text()), comboHeight);

    // Without the picture library the banner is an empty strip.
    picText->setPixelSize(QSize(0, 0));
    pryx::LoadPictureInto(context_.state, *picText, kBannerPicture);
    const int PW = picText->width();
    const int PH = picText->height();
    if (PH > 0)
        pryx::DrawOntoBackground(*this, QPoint(0, 0), picText->image(), QRect(halfRoundedToEven(PW - W), 0, W, PH));

    const int T1 = PH + kMargin;
    lstQuestions->setGeometry(kMargin, T1, qMax(0, W - 120), qMax(0, H - 105 - T1 - comboHeight));
    const int T2 = lstQuestions->y() + lstQuestions->height() + 5;
    lblScore->move(kMargin, T2);
    cmbScore->move(lblScore->x() + lblScore->width() + 4, T2);
    // Beside the team choice, down to the buttons.
    if (cmdResume->isVisible()) {
        const int left = cmbScore->x() + cmbScore->width() + kButtonSpacing;
        const int bottom = H - 70 - 6;
        cmdResume->setGeometry(left, T2 - 2, qMax(0, W - kMargin - left), qMax(comboHeight, bottom - (T2 - 2)));
        cmdResume->raise();
    }
    vseButtons->setGeometry(kMargin, H - 70, qMax(0, W - 30), 55);
    vseImportExport->setGeometry(W - 90, lstQuestions->y(), 75, lstQuestions->height());

    GiveBackgroundTo(*vseButtons);
    GiveBackgroundTo(*vseImportExport);
    ArrangeButtonRow();
    ArrangeButtonColumn();
    UpdateTabStop();
}

// The panel shows the piece of the window's background behind it, so it
// looks transparent.
void frmSelect::GiveBackgroundTo(pryx::CaptionPanel &panel)
{
    picText->setPixelSize(panel.size());
    picText->clear();
    picText->drawImage(QPoint(0, 0), pryx::RetainedBackground(*this), panel.geometry());
    panel.setPicture(picText->image());
}

// The visible buttons share the row, left to right, 20 pixels apart.
void frmSelect::ArrangeButtonRow()
{
    QVector<QPushButton *> shown;
    for (QPushButton *button : {cmdStart, cmdEditor, cmdHowToPlay})
        if (!button->isHidden())
            shown << button;
    const int height = vseButtons->height();
    const int count = int(shown.size());
    const int width = qMax(0, (vseButtons->width() - kButtonSpacing * (count - 1)) / qMax(1, count));
    int left = 0;
    for (QPushButton *button : shown) {
        button->setGeometry(left, 0, width, height);
        left += width + kButtonSpacing;
    }
    if (cmdStart->isHidden())
        cmdStart->move(0, 0);
}

// Export above import, each half of the column, 20 pixels apart.
void frmSelect::ArrangeButtonColumn()
{
    const int width = vseImportExport->width();
    const int height = qMax(0, (vseImportExport->height() - kButtonSpacing) / 2);
    cmdExport->setGeometry(0, 0, width, height);
    cmdImport->setGeometry(0, vseImportExport->height() - height, width, height);
}
