#include "core/rules/TextFit.h"

#include <QVector>

#include <algorithm>
#include <cmath>

namespace pryx {

TextMeasurer::~TextMeasurer() = default;

namespace {

constexpr QChar kSpace = u' ';
constexpr QChar kLineFeed = u'\n';

// A piece of the text being wrapped, [from, to).
struct Range {
    qsizetype from;
    qsizetype to;
    bool empty() const { return from >= to; }
};

// Only blanks are trimmed: line feeds stay part of the line.
Range trimSpaces(const QString &s, Range r)
{
    while (r.from < r.to && s[r.from] == kSpace)
        ++r.from;
    while (r.to > r.from && s[r.to - 1] == kSpace)
        --r.to;
    return r;
}

// The last space within rest[0, fit), or -1.
qsizetype lastSpaceWithin(const QString &s, Range rest, qsizetype fit)
{
    for (qsizetype i = rest.from + fit - 1; i >= rest.from; --i) {
        if (s[i] == kSpace)
            return i;
    }
    return -1;
}

// The lines of S for maxWidth at the measurer's font size, as pieces of S.
QVector<Range> wrapLines(const QString &S, double maxWidth, TextMeasurer &m)
{
    QVector<Range> lines;
    Range rest{0, S.size()};
    while (!rest.empty()) {
        const qsizetype fit = m.fitCount(rest.from, rest.to, maxWidth);
        const qsizetype space = fit < rest.to - rest.from ? lastSpaceWithin(S, rest, fit) : -1;
        if (space < 0) {
            // Everything fits, or the part that fits holds no break.
            lines.append(rest);
            break;
        }
        lines.append(trimSpaces(S, Range{rest.from, space + 1}));
        rest = trimSpaces(S, Range{space, rest.to});
    }
    return lines;
}

QString joinLines(const QString &S, const QVector<Range> &lines)
{
    QString text;
    text.reserve(S.size() + lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += kLineFeed;
        text += QStringView(S).sliced(lines[i].from, lines[i].to - lines[i].from);
    }
    return text;
}

// Whether the wrapped lines fit the box. Line feeds inside a piece start new
// lines here, as they do when the caption is drawn.
bool linesFit(const QString &S, const QVector<Range> &lines, double maxWidth, double maxHeight, TextMeasurer &m)
{
    int lineCount = 0;
    double widest = 0;
    auto measureLine = [&](qsizetype from, qsizetype to) {
        ++lineCount;
        if (to > from)
            widest = std::max(widest, m.lineWidth(from, to));
    };
    for (const Range &piece : lines) {
        qsizetype start = piece.from;
        for (qsizetype i = piece.from; i < piece.to; ++i) {
            if (S[i] == kLineFeed) {
                measureLine(start, i);
                start = i + 1;
            }
        }
        measureLine(start, piece.to);
    }
    // An empty text still takes the height of one line.
    lineCount = std::max(lineCount, 1);
    return m.textHeight(lineCount) <= maxHeight && widest <= maxWidth;
}

double boundedSize(double size)
{
    if (!std::isfinite(size))
        return kMinFontSize;
    return std::clamp(size, kMinFontSize, kMaxFontSize);
}

class Fitter {
public:
    Fitter(const QString &S, double maxWidth, double maxHeight, TextMeasurer &m)
        : S_(S), maxWidth_(maxWidth), maxHeight_(maxHeight), m_(m)
    {
        m_.setText(S_);
    }

    // Wraps S at size and tells whether the result fits the box. Sizes past
    // the upper bound count as not fitting, so every search ends.
    bool fitsAt(double size)
    {
        if (!(size <= kMaxFontSize))
            return false;
        m_.setFontSize(boundedSize(size));
        return linesFit(S_, wrapLines(S_, maxWidth_, m_), maxWidth_, maxHeight_, m_);
    }

    QString wrapAt(double size)
    {
        m_.setFontSize(size);
        return joinLines(S_, wrapLines(S_, maxWidth_, m_));
    }

private:
    const QString &S_;
    double maxWidth_;
    double maxHeight_;
    TextMeasurer &m_;
};

} // namespace

QString WrapText(const QString &S, double maxWidth, TextMeasurer &measurer)
{
    measurer.setText(S);
    return joinLines(S, wrapLines(S, maxWidth, measurer));
}

CramResult CramText(const QString &S, double FS, double maxWidth, double maxHeight, TextMeasurer &measurer)
{
    Fitter fitter(S, maxWidth, maxHeight, measurer);
    if (!std::isfinite(FS))
        FS = kMinFontSize;

    double size = FS;
    while (fitter.fitsAt(size))
        size += 10;
    if (size > 10)
        size -= 9;
    while (fitter.fitsAt(size))
        size += 1;

    CramResult result;
    result.fontSize = boundedSize(size - 1);
    result.caption = fitter.wrapAt(result.fontSize);
    return result;
}

CramResult CramTextToFit(const QString &S, double FS, double maxWidth, double maxHeight, TextMeasurer &measurer,
                         Overflow overflow)
{
    CramResult result = CramText(S, FS, maxWidth, maxHeight, measurer);
    if (overflow == Overflow::Kept)
        return result;
    Fitter fitter(S, maxWidth, maxHeight, measurer);
    if (overflow == Overflow::ShrunkWhereItFits && !fitter.fitsAt(kMinFontSize))
        return result;
    double size = result.fontSize;
    while (size - 1 >= kMinFontSize && !fitter.fitsAt(size))
        size -= 1;
    if (size != result.fontSize) {
        result.fontSize = size;
        result.caption = fitter.wrapAt(size);
    }
    return result;
}

} // namespace pryx
