#pragma once
// The layout's figures, all derived from the window's width (the board never
// looks at the height). Cell values and the other rules of play are in
// PlayRules.h.
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>

namespace pryx {

// Title size in points by the banner picture: 15 for 303, 20 for 403, else 10.
double TitleSizeForBanner(int32_t bannerPictureId);

struct BoardGeometry {
    double H = 0;  // header height: the banner and the gradient band below it
    double X0 = 0; // board left
    double BW = 0; // board width
    double RH = 0; // height of the category row and of each cell row
    double categoryTop = 0;
    std::array<double, 5> rowTops{};
};

// The board's rectangles for a client width SW (gap = the vertical layout
// gap). Everything follows from the width; the board's bottom then lies at
// H + 3 gap + 6 RH (SW x 0.71828 + 22.5).
BoardGeometry ComputeBoardGeometry(double SW, double gap = 5);

// The same, kept inside a client height SH: on a window flatter than the
// width asks for (16:9 and wider) the rows shrink, centred on the same
// middle line, so that all five value rows stay on the screen with a gap
// below them. A window tall enough gets exactly the width's layout.
BoardGeometry ComputeBoardGeometry(double SW, double SH, double gap);

// The rectangle whose edges are these edges rounded to whole pixels, each on
// its own (so neighbours rounded alike stay edge to edge); never negative.
QRect RoundedRect(double left, double top, double width, double height);

// Top of team i's name in the left margin for a line height L.
double TeamLabelTop(int i, double H, double L);

// The score as the layout writes it: "$ " and the plain number, e.g. "$ -300".
QString PlainScoreCaption(int32_t score);

// Design size of a row container and its six children, in row units.
inline constexpr int kRowDesignWidth = 6792;
inline constexpr int kRowDesignHeight = 732;
struct RowChildDesign {
    int left, top, width, height;
};
inline constexpr std::array<RowChildDesign, 6> kRowChildren{{
    {75, 75, 990, 585},
    {1215, 75, 990, 585},
    {2355, 75, 990, 585},
    {3495, 75, 975, 585},
    {4620, 75, 975, 585},
    {5745, 75, 975, 585},
}};

} // namespace pryx
