#include "board/QtTextMeasurer.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>

#include <algorithm>

namespace pryx {

namespace {

// Glyph lookup takes one code unit per character: surrogate halves and line
// feeds are stood in for and measured separately.
QString lookupText(const QString &text)
{
    QString lookup = text;
    for (QChar &c : lookup) {
        if (c == u'\n' || c.isSurrogate())
            c = u' ';
    }
    return lookup;
}

} // namespace

QtTextMeasurer::QtTextMeasurer(const QFont &font, const QPaintDevice *device) : font_(font), device_(device) {}

void QtTextMeasurer::setFont(const QFont &font)
{
    const double size = font_.pointSizeF();
    font_ = font;
    font_.setPointSizeF(size);
    bySize_.clear();
    current_ = nullptr;
}

void QtTextMeasurer::setFontSize(double points)
{
    points = std::max(points, kMinFontSize);
    if (points == font_.pointSizeF())
        return;
    font_.setPointSizeF(points);
    current_ = nullptr;
}

void QtTextMeasurer::setText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    bySize_.clear();
    current_ = nullptr;
}

const QtTextMeasurer::Advances &QtTextMeasurer::advances()
{
    if (!current_) {
        auto it = bySize_.find(font_.pointSizeF());
        if (it == bySize_.end())
            it = bySize_.emplace(font_.pointSizeF(), measureText()).first;
        current_ = &it->second;
    }
    return *current_;
}

QtTextMeasurer::Advances QtTextMeasurer::measureText() const
{
    const QFont font = device_ ? QFont(font_, device_) : font_;
    const qsizetype n = text_.size();
    Advances a;
    a.start.resize(n + 1);
    a.ownWidth.resize(n);
    a.overhang.resize(n);
    a.start[0] = 0;
    if (n == 0)
        return a;

    // One glyph per character; kerned advances hold the kerning towards the
    // next character, separate ones do not.
    const QString lookup = lookupText(text_);
    const QRawFont raw = QRawFont::fromFont(font);
    QVector<quint32> glyphs(n);
    int glyphCount = int(n);
    raw.glyphIndexesForChars(lookup.constData(), int(n), glyphs.data(), &glyphCount);
    QVector<QPointF> kerned(n);
    QVector<QPointF> plain(n);
    raw.advancesForGlyphIndexes(glyphs.constData(), kerned.data(), glyphCount, QRawFont::KernedAdvances);
    raw.advancesForGlyphIndexes(glyphs.constData(), plain.data(), glyphCount, QRawFont::SeparateAdvances);

    const QFontMetricsF metrics(font);
    QHash<QChar, double> overhangs; // a few dozen distinct characters
    for (qsizetype i = 0; i < n; ++i) {
        double own = plain[i].x();
        double step = kerned[i].x();
        const QChar c = text_[i];
        if (c.isHighSurrogate() && i + 1 < n && text_[i + 1].isLowSurrogate()) {
            // The pair is one character, drawn from whichever font has it.
            own = step = metrics.horizontalAdvance(text_.mid(i, 2));
        } else if (c.isLowSurrogate() && i > 0 && text_[i - 1].isHighSurrogate()) {
            own = step = 0;
        } else if (glyphs[i] == 0 && c != u'\n') {
            // Missing from the face: drawn from a fallback font.
            own = step = metrics.horizontalAdvance(c);
        }
        a.ownWidth[i] = own;
        a.start[i + 1] = a.start[i] + step;
        // Ink past the advance (an italic f, a T in some sizes) widens a line
        // that ends on it, as the caption's layout counts it; blanks never do.
        if (c.isSpace() || c.isSurrogate()) {
            a.overhang[i] = 0;
        } else {
            auto it = overhangs.constFind(c);
            if (it == overhangs.cend())
                it = overhangs.insert(c, std::max(0.0, -metrics.rightBearing(c)));
            a.overhang[i] = *it;
        }
    }
    return a;
}

// Width of count (>= 1) characters from 'from': kerning inside the piece
// counts, kerning towards the character after it does not.
double QtTextMeasurer::pieceWidth(const Advances &a, qsizetype from, qsizetype count) const
{
    const qsizetype last = from + count - 1;
    return a.start[last] - a.start[from] + a.ownWidth[last];
}

qsizetype QtTextMeasurer::fitCount(qsizetype from, qsizetype to, double maxWidth)
{
    const Advances &a = advances();
    from = std::clamp<qsizetype>(from, 0, text_.size());
    to = std::clamp<qsizetype>(to, from, text_.size());
    // Widths grow with the count: the largest count whose width fits.
    qsizetype low = 0;
    qsizetype high = to - from;
    while (low < high) {
        const qsizetype mid = low + (high - low + 1) / 2;
        if (pieceWidth(a, from, mid) <= maxWidth)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

double QtTextMeasurer::lineWidth(qsizetype from, qsizetype to)
{
    const Advances &a = advances();
    from = std::clamp<qsizetype>(from, 0, text_.size());
    to = std::clamp<qsizetype>(to, from, text_.size());
    return to > from ? pieceWidth(a, from, to - from) + a.overhang[to - 1] : 0.0;
}

double QtTextMeasurer::textHeight(int lineCount)
{
    lineCount = std::max(lineCount, 1);
    advances();
    QVector<double> &heights = current_->heights;
    if (heights.size() < lineCount)
        heights.resize(lineCount, -1.0);
    double &height = heights[lineCount - 1];
    if (height < 0) {
        // Laid out as the panel draws its caption, line positions rounded
        // the same way.
        const QFont font = device_ ? QFont(font_, device_) : font_;
        const QString lines = QStringLiteral("x\n").repeated(lineCount).chopped(1);
        height = QFontMetricsF(font).boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignCenter, lines).height();
    }
    return height;
}

} // namespace pryx
