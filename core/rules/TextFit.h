#pragma once
// Fitting a caption into a box: WrapText breaks a text at its spaces for a
// width, CramText searches the largest font size at which the wrapped text
// fits the box. Both measure through TextMeasurer, so they run on any font
// back-end (QtTextMeasurer on the board, a fixed-width fake in tests).
#include <QString>

namespace pryx {

// The measuring surface: one font whose size the algorithm changes, and the
// text being fitted, addressed by character positions [from, to).
class TextMeasurer {
public:
    virtual ~TextMeasurer();

    // Size in points for every following measurement (CramText never
    // passes less than kMinFontSize).
    virtual void setFontSize(double points) = 0;

    // The text that the position-based calls below refer to. Called before
    // the first measurement of a text; the measurer may keep tables for it.
    virtual void setText(const QString &text) = 0;

    // How many leading characters of text[from, to) fit within maxWidth
    // pixels, every character (a line feed too) taking its own advance on
    // one line. 0 when not even the first one fits.
    virtual qsizetype fitCount(qsizetype from, qsizetype to, double maxWidth) = 0;

    // Width in pixels of text[from, to) drawn as one line (it holds no line
    // feed), as wide as the caption's layout makes it.
    virtual double lineWidth(qsizetype from, qsizetype to) = 0;

    // Height in pixels of lineCount (>= 1) lines drawn one under the other.
    virtual double textHeight(int lineCount) = 0;
};

// Sizes stay within these bounds: a panel cannot show a font of zero or
// negative size, and the upper bound ends the search in an unbounded box.
inline constexpr double kMinFontSize = 1.0;
inline constexpr double kMaxFontSize = 10000.0;

// S broken into lines (joined by line feeds) for maxWidth pixels at the
// measurer's current font size. A line breaks at the last space within the
// part that fits; a line with no such space takes the whole rest of the
// text. Line feeds already in S are ordinary characters here.
QString WrapText(const QString &S, double maxWidth, TextMeasurer &measurer);

struct CramResult {
    double fontSize = 0; // points
    QString caption;     // S wrapped at fontSize
};

// The largest size FS + k - 1 (whole k) at which WrapText(S) fits
// maxWidth x maxHeight pixels, found by steps of 10 from FS, then of 1 from
// 9 below the first miss. A text that does not fit at FS ends at FS - 1
// (FS <= 10) or between FS - 10 and FS - 1 (FS > 10), never below
// kMinFontSize. The measurer is left at the returned size.
CramResult CramText(const QString &S, double FS, double maxWidth, double maxHeight, TextMeasurer &measurer);

// What becomes of a text that still overflows at the size the search found.
enum class Overflow {
    Kept,             // the search's size stands
    Shrunk,           // whole points smaller until it fits, down to kMinFontSize
    ShrunkWhereItFits // the same where some size fits; a box too small for any
                      // (a window shrunk to nothing) keeps the search's size
};

// CramText, then, for a text that still does not fit (a long answer on the
// TV, a long title), whole points smaller as `overflow` says, so no part of
// it is ever cut off.
CramResult CramTextToFit(const QString &S, double FS, double maxWidth, double maxHeight, TextMeasurer &measurer,
                         Overflow overflow = Overflow::Shrunk);

} // namespace pryx
