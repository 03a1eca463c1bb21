// The board's layout, computed from the window's width on every resize, and
// the fitting of each caption into its panel.
#include "board/frmMain.h"

#include "board/QtTextMeasurer.h"
#include "core/rules/TextFit.h"
#include "game/GameContext.h"
#include "game/Pictures.h"
#include "platform/LabelWidth.h"
#include "platform/PictureBox.h"

#include <QFontMetricsF>

using pryx::CaptionPanel;

namespace {

void placeTeamLabel(QLabel &label, double fontSize, int left, int top, int height, const QString &caption)
{
    QFont f = label.font();
    f.setPointSizeF(fontSize);
    label.setFont(f);
    label.setText(caption);
    const int width = pryx::LabelWidthForCaption(f, caption);
    label.setGeometry(left, top, width, height);
}

} // namespace

double frmMain::TitleSize() const
{
    return pryx::TitleSizeForBanner(context_.state.ScreenPictureIds[3]);
}

void frmMain::Form_Resize()
{
    const auto &state = context_.state;
    pryx::PaintGradient(*this);
    pryx::LoadPictureInto(state, *picText, state.ScreenPictureIds[3]);

    const double SW = width();
    const double s = TitleSize();
    QFont title(QStringLiteral("Arial"));
    title.setBold(true);
    title.setPointSizeF(s);
    const double L = QFontMetricsF(title).height();
    const auto g = pryx::ComputeBoardGeometry(SW, height(), VerticalGap);

    // Team rows: name over score down the left margin, and their TV copies.
    const double labelSize = 0.6 * s;
    const int labelHeight = qRound(0.6 * L);
    for (size_t i = 0; i < lblTeam.size(); ++i) {
        const int top = qRound(pryx::TeamLabelTop(int(i), g.H, L));
        const QString name = QStringLiteral("Team ") + QString::number(i + 1) + QLatin1Char(':');
        const QString score = pryx::PlainScoreCaption(context_.state.Scores[i]);
        placeTeamLabel(*lblTeam[i], labelSize, 5, top, labelHeight, name);
        placeTeamLabel(*lblScore[i], labelSize, 5, top + labelHeight, labelHeight, score);
        for (auto [copy, original] : {std::pair{lblTeam2[i], lblTeam[i]}, std::pair{lblScore2[i], lblScore[i]}}) {
            copy->setFont(original->font());
            copy->setText(original->text());
            copy->setGeometry(8 * original->x(), original->y(), original->width(), original->height());
        }
    }

    // The banner: a strip from the middle of the picture, over the gradient.
    const QSize banner = picText->pixelSize();
    const int stripHeight = qRound(g.H - L);
    if (SW > 0 && stripHeight > 0 && !banner.isEmpty()) {
        const QRect strip(qRound((banner.width() - SW) / 2), 0, int(SW), stripHeight);
        pryx::DrawOntoBackground(*this, QPoint(0, 0), picText->image(), strip);
    }
    // The banner is wider than any screen; once its strip is on the window
    // the scratch box need not hold it until the next relayout.
    picText->setImage(QImage());
    pryx::ForgetUnusedPictures();

    vseCategories->moveTo(pryx::RoundedRect(g.X0, g.categoryTop, g.BW, g.RH));
    for (int r = 0; r < 5; ++r)
        vseQuestions[r]->moveTo(pryx::RoundedRect(g.X0, g.rowTops[r], g.BW, g.RH));
    // The distance between a row's edge and its children, for the TV's start.
    const int spacing = qRound(pryx::kRowChildren[0].left * g.BW / pryx::kRowDesignWidth);
    vseCategories->setFrameSpacing(spacing);
    for (auto *row : vseQuestions)
        row->setFrameSpacing(spacing);
    PlaceBuzzerViews();
}

void frmMain::vseCategory_RealignFrame(int Index)
{
    CaptionPanel &V = *vseCategory[Index];
    CramText(V.caption(), V, 8, 0.8 * V.width(), 0.8 * V.height());
}

void frmMain::vseQuestion_RealignFrame(int Index)
{
    CaptionPanel &V = *vseQuestion[Index];
    CramText(V.caption(), V, 8, 0.8 * V.width(), 0.8 * V.height());
}

void frmMain::CramText(const QString &S, CaptionPanel &V, double FS, double MaxWidth, double MaxHeight,
                       bool ShrinkUntilFits)
{
    // Measured in V's own face, weight and slant at V's resolution, so what
    // fits here fits on the panel.
    pryx::QtTextMeasurer measurer(V.font(), &V);
    const pryx::CramResult fit = ShrinkUntilFits ? pryx::CramTextToFit(S, FS, MaxWidth, MaxHeight, measurer)
                                                 : pryx::CramText(S, FS, MaxWidth, MaxHeight, measurer);
    V.setFontSize(fit.fontSize);
    V.setCaption(fit.caption);
}
