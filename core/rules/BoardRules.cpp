/*
 * Turns window measurements into board coordinates and words the plain score. The layout is first
 * derived from the width, and the height-aware overload recomputes the rows only when that result
 * would not fit.
 */
#include "core/rules/BoardRules.h"

#include <QtGlobal>

namespace pryx {

double TitleSizeForBanner(int32_t bannerPictureId)
{
    if (bannerPictureId == 303)
        return 15;
    if (bannerPictureId == 403)
        return 20;
    return 10;
}

BoardGeometry ComputeBoardGeometry(double SW, double gap)
{
    BoardGeometry g;
    g.H = SW * 0.2365591 / 2;
    g.X0 = SW * 0.1;
    g.BW = SW * 0.8 + 10;
    g.RH = g.BW / 8;
    g.categoryTop = g.H + gap;
    for (int r = 0; r < 5; ++r)
        g.rowTops[r] = g.categoryTop + g.RH + 2 * gap + r * g.RH;
    return g;
}

BoardGeometry ComputeBoardGeometry(double SW, double SH, double gap)
{
    BoardGeometry g = ComputeBoardGeometry(SW, gap);
    const double bottom = g.H + 3 * gap + 6 * g.RH;
    if (SH <= 0 || bottom <= SH)
        return g;
    const double middle = g.X0 + g.BW / 2;
    // For SW 1920, SH 1080 and gap 5 the width's layout ends near 1402, so RH drops from 193.25 to
    // about 138.8. H and categoryTop stay as they were.
    g.RH = qMax(0.0, (SH - gap - g.H - 3 * gap) / 6);
    g.BW = 8 * g.RH;
    g.X0 = middle - g.BW / 2;
    for (int r = 0; r < 5; ++r)
        g.rowTops[r] = g.categoryTop + g.RH + 2 * gap + r * g.RH;
    return g;
}

double TeamLabelTop(int i, double H, double L)
{
    return H + i * (2 * 0.6 * L + 10);
}

QString PlainScoreCaption(int32_t score)
{
    return QStringLiteral("$ ") + QString::number(score);
}

QRect RoundedRect(double left, double top, double width, double height)
{
    const int l = qRound(left);
    const int t = qRound(top);
    // Size comes from the rounded edges: left 0.4 and width 10.2 give 0 to 11.
    return QRect(l, t, qMax(0, qRound(left + width) - l), qMax(0, qRound(top + height) - t));
}

} // namespace pryx
