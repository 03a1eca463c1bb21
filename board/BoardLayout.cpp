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
    const double SW = width();
    const double s = TitleSize();
    QFont title(QStringLiteral("Arial"));
    title.setBold(true);
    title.setPointSizeF(s);
    const double L = QFontMetricsF(title).height();
    // The room's scoreboard, when on, takes a strip along the bottom.
    const auto g = pryx::ComputeBoardGeometry(SW, height() - RoomViewHeight(), VerticalGap);

    // Team rows: name over score down the left margin, and their TV copies.
    const double labelSize = 0.6 * s;
    const int labelHeight = qRound(0.6 * L);
    for (size_t i = 0; i < lblTeam.size(); ++i) {
        const int top = qRound(pryx::TeamLabelTop(int(i), g.H, L));
        const QString name = QStringLiteral("Team ") + QString::number(i + 1) + QLatin1Char(':');
        const QString score = pryx::PlainScoreCaption(Session().play().Scores[i]);
        placeTeamLabel(*lblTeam[i], labelSize, 5, top, labelHeight, name);
        placeTeamLabel(*lblScore[i], labelSize, 5, top + labelHeight, labelHeight, score);
        for (auto [copy, original] : {std::pair{lblTeam2[i], lblTeam[i]}, std::pair{lblScore2[i], lblScore[i]}}) {
            copy->setFont(original->font());
            copy->setText(original->text());
            copy->setGeometry(8 * original->x(), original->y(), original->width(), original->height());
        }
    }

    // The banner: a strip from the middle of the picture, over the gradient.
    // It is cut once for each width and kept: decoding the whole banner at
    // every relayout is what a relayout would spend most of its time on.
    const int stripHeight = qRound(g.H - L);
    const QSize stripSize(int(SW), stripHeight);
    const int32_t bannerId = state.ScreenPictureIds[3];
    if (!bannerStrip_.cut || bannerStrip_.pictureId != bannerId || bannerStrip_.size != stripSize) {
        pryx::LoadPictureInto(state, *picText, bannerId);
        const QSize banner = picText->pixelSize();
        // Without the picture the strip comes from whatever the box holds,
        // at every relayout as before.
        const bool fromLibrary = !pryx::FetchPicture(state, bannerId).isNull();
        bannerStrip_ = BannerStrip{bannerId, stripSize, QPoint(), QImage(), fromLibrary};
        if (SW > 0 && stripHeight > 0 && !banner.isEmpty()) {
            const QRect strip(qRound((banner.width() - SW) / 2), 0, int(SW), stripHeight);
            // Only the part inside the picture: the rest of the band keeps
            // the gradient.
            const QRect inside = strip & QRect(QPoint(0, 0), banner);
            if (!inside.isEmpty()) {
                bannerStrip_.dest = inside.topLeft() - strip.topLeft();
                bannerStrip_.image = picText->image().copy(inside);
            }
        }
        // The scratch box need not hold the wide picture any longer, and the
        // memory its decoding took goes back.
        picText->setImage(QImage());
        pryx::ReleaseUnusedPictureMemory();
    }
    if (!bannerStrip_.image.isNull())
        pryx::DrawOntoBackground(*this, bannerStrip_.dest, bannerStrip_.image);

    vseCategories->moveTo(pryx::RoundedRect(g.X0, g.categoryTop, g.BW, g.RH));
    for (int r = 0; r < 5; ++r)
        vseQuestions[r]->moveTo(pryx::RoundedRect(g.X0, g.rowTops[r], g.BW, g.RH));
    // The distance between a row's edge and its children, for the TV's start.
    const int spacing = qRound(pryx::kRowChildren[0].left * g.BW / pryx::kRowDesignWidth);
    vseCategories->setFrameSpacing(spacing);
    for (auto *row : vseQuestions)
        row->setFrameSpacing(spacing);
    PlaceRoomScoreboard();
    PlaceBuzzerViews();
    PlaceScorePlate();
}

void frmMain::vseCategory_RealignFrame(int Index)
{
    // A long title, or one word wider than the panel, shrinks until it fits
    // rather than running off both sides of its panel.
    CaptionPanel &V = *vseCategory[Index];
    CramText(V.caption(), V, 8, 0.8 * V.width(), 0.8 * V.height(), pryx::Overflow::ShrunkWhereItFits);
}

void frmMain::vseQuestion_RealignFrame(int Index)
{
    CaptionPanel &V = *vseQuestion[Index];
    CramText(V.caption(), V, 8, 0.8 * V.width(), 0.8 * V.height());
}

void frmMain::CramText(const QString &S, CaptionPanel &V, double FS, double MaxWidth, double MaxHeight,
                       pryx::Overflow Overflow)
{
    // Measured in V's own face, weight and slant at V's resolution, so what
    // fits here fits on the panel.
    pryx::QtTextMeasurer measurer(V.font(), &V);
    const pryx::CramResult fit = pryx::CramTextToFit(S, FS, MaxWidth, MaxHeight, measurer, Overflow);
    V.setFontSize(fit.fontSize);
    V.setCaption(fit.caption);
}
