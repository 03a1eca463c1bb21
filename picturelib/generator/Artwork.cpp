/*
 * Paints four pictures with QPainter, taking nearly all sizes as fractions of the width, the
 * height or the title rows so that the layouts scale. A picture is built back to front:
 * background, light effects, darkened edges, sparkles, then lettering. Headline text becomes a
 * path at a fixed working size, is fitted to its box, and that one path then feeds both the
 * blurred glow and the raised letters. Glows and light beams are painted on transparent layers of
 * the full picture size, blurred, and laid over the picture at its origin. The helpers share
 * nothing but the painter they are given and may leave their own pen and brush on it, so a caller
 * sets both before it draws.
 */
#include "Artwork.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pryxart {

namespace {

// A small fixed generator, so every build draws the same sparkles.
class Sequence {
public:
    // The same seed gives the same run of numbers; a changed seed or an extra draw moves
    // everything drawn after it.
    explicit Sequence(uint32_t seed) : state_(seed) {}
    double next() // [0, 1)
    {
        // Unsigned arithmetic wraps at 32 bits, which is the modulus this generator relies on; a
        // signed type would overflow instead.
        state_ = state_ * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, so the lowest 8 are dropped. The
        // remaining 24 bits divided by 2^24 stay just below 1.
        return (state_ >> 8) / double(1u << 24);
    }
    double between(double low, double high) { return low + (high - low) * next(); }

private:
    uint32_t state_;
};

// Eases from 0 to 1 with a flat start and end, so joined colour ramps show no crease. With edges 0
// and 0.5, x = 0.125 gives t = 0.25 and a result of 0.0625 * 2.5 = 0.156. The edges must differ,
// since their distance is the divisor.
double smoothstep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Blends all four channels, alpha included: t = 0 gives a, t = 1 gives b. Nothing clamps t here;
// the callers keep it between 0 and 1.
QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QImage transparentLayer(const QSize &size)
{
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the layer has to be cleared before anything is
    // blended onto it.
    layer.fill(Qt::transparent);
    return layer;
}

// Three box passes in each direction approximate a Gaussian.
void boxBlur(QImage &image, int radius)
{
    // A radius below 1 would average each pixel with itself alone, so the image is left as it is.
    if (radius < 1)
        return;
    const int w = image.width();
    const int h = image.height();
    // One scratch line serves rows and columns alike, hence the longer of the two sides.
    std::vector<uint32_t> line(std::max(w, h));
    // Blurs one row or column in place, with pixelAt giving the address of its i-th pixel. The
    // four bytes of a pixel are averaged separately, which is right only for 32-bit pixels with
    // premultiplied alpha; otherwise the colour of transparent pixels would bleed into the edges.
    auto blurLine = [&](auto pixelAt, int length) {
        for (int pass = 0; pass < 3; ++pass) {
            // The results overwrite the pixels, while the window still needs the old values behind
            // it, so each pass reads from a copy.
            for (int i = 0; i < length; ++i)
                line[i] = *pixelAt(i);
            uint32_t sum[4] = {0, 0, 0, 0};
            auto add = [&](int i, int sign) {
                // Positions beyond the ends repeat the border pixel, so the window keeps its full
                // count and the borders do not darken.
                const uint32_t p = line[std::clamp(i, 0, length - 1)];
                // A negative product wraps when added to the unsigned sum, and the sum still comes
                // out right, because what is taken away was added before.
                for (int c = 0; c < 4; ++c)
                    sum[c] += sign * int((p >> (8 * c)) & 0xff);
            };
            for (int i = -radius; i <= radius; ++i)
                add(i, 1);
            const uint32_t span = 2 * radius + 1;
            // A running sum makes the cost independent of the radius: each step adds the pixel
            // entering the window and removes the one leaving it. With radius 1, a channel reading
            // 0, 90, 0 becomes 30, 30, 30 after one pass.
            for (int i = 0; i < length; ++i) {
                uint32_t out = 0;
                for (int c = 0; c < 4; ++c)
                    out |= ((sum[c] / span) & 0xff) << (8 * c);
                *pixelAt(i) = out;
                add(i + radius + 1, 1);
                add(i - radius, -1);
            }
        }
    };
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(image.scanLine(y));
        blurLine([row](int i) { return row + i; }, w);
    }
    for (int x = 0; x < w; ++x)
        blurLine([&image, x](int i) { return reinterpret_cast<uint32_t *>(image.scanLine(i)) + x; }, h);
}

// A soft copy of a layer: blurred at a reduced size, so wide glows stay quick.
QImage blurred(const QImage &layer, int radius)
{
    // The shrink factor grows with the radius. A radius of 54 gives factor 9 and a small blur of
    // 54 / 9 / 2 = 3, whose three passes reach 9 small pixels, or 81 full ones. A radius under 12
    // gives factor 1, so nothing is shrunk.
    const int factor = std::max(1, radius / 6);
    // Each side is kept at 1 pixel or more, as a thin layer divided by the factor could reach 0.
    // The conversion guarantees the pixel layout boxBlur reads.
    QImage small = layer
                       .scaled(std::max(1, layer.width() / factor), std::max(1, layer.height() / factor),
                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    boxBlur(small, std::max(1, radius / factor / 2));
    return small.scaled(layer.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Draws the shape in one colour on a layer of its own and lays the blurred result under whatever
// the caller paints next. The canvas should match the size of the picture, because the layer is
// placed at 0, 0 without scaling.
void drawGlow(QPainter &painter, const QPainterPath &shape, const QColor &color, int radius, const QSize &canvas,
              double grow = 0)
{
    QImage layer = transparentLayer(canvas);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        // The pen is centred on the outline, so grow thickens the shape by half its value on each
        // side: 32 adds 16 pixels outward. This keeps the glow strong next to the letters after
        // the blur has thinned it.
        if (grow > 0)
            p.setPen(QPen(color, grow, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        else
            p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(shape);
    }
    painter.drawImage(0, 0, blurred(layer, radius));
}

// The baseline is a y position and y runs downward, so with the default of 0 the capitals lie at
// negative y. The fitting functions move the path to its real place afterwards.
QPainterPath textPath(const QString &text, const QFont &font, double x = 0, double baseline = 0)
{
    QPainterPath path;
    path.addText(x, baseline, font, text);
    return path;
}

// The path scaled to fit box (keeping its proportions) and centred in it.
QPainterPath fitted(const QPainterPath &path, const QRectF &box)
{
    const QRectF bounds = path.boundingRect();
    // The tighter side decides: a 1000 by 300 path in a 500 by 300 box gets min(0.5, 1) = 0.5. The
    // path must have some width and height, as both are divisors.
    const double scale = std::min(box.width() / bounds.width(), box.height() / bounds.height());
    QTransform t;
    // The steps apply to the path in reverse order: its centre moves to the origin, it is scaled
    // there, and then it moves to the centre of the box. Another order would scale the offset as
    // well.
    t.translate(box.center().x(), box.center().y());
    t.scale(scale, scale);
    t.translate(-bounds.center().x(), -bounds.center().y());
    return t.map(path);
}

QFont boldSans(bool italic = false)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    // Only a working size: the paths made from this font are scaled to a box later, so the number
    // does not set the size in the picture. The style hint above guides the substitute when the
    // family is not installed.
    f.setPixelSize(400);
    f.setBold(true);
    f.setItalic(italic);
    return f;
}

QFont boldSerifItalic()
{
    QFont f(QStringLiteral("Liberation Serif"));
    f.setStyleHint(QFont::Serif);
    f.setPixelSize(400);
    f.setBold(true);
    f.setItalic(true);
    return f;
}

// The gradient runs from the top to the bottom of r in picture coordinates. Pass the bounds of the
// path after fitting; those of the unfitted path would put the colours elsewhere.
QLinearGradient goldFace(const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, QColor(255, 250, 214));
    g.setColorAt(0.35, QColor(255, 214, 74));
    g.setColorAt(0.62, QColor(236, 152, 14));
    g.setColorAt(1.0, QColor(255, 206, 80));
    return g;
}

QLinearGradient silverFace(const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, QColor(255, 255, 255));
    g.setColorAt(0.45, QColor(196, 208, 232));
    // This stop follows closely on the one at 0.45, so the light tone drops to dark within 7% of
    // the height, and the metal seems to reflect a horizon.
    g.setColorAt(0.52, QColor(120, 136, 178));
    g.setColorAt(1.0, QColor(230, 238, 255));
    return g;
}

QLinearGradient iceFace(const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, QColor(255, 255, 255));
    g.setColorAt(0.55, QColor(214, 232, 255));
    g.setColorAt(1.0, QColor(120, 184, 255));
    return g;
}

// Letters standing out of the picture: a stepped side, a dark outline, the
// face, and a light gloss over the upper half of the face.
void drawRaisedText(QPainter &p, const QPainterPath &path, const QBrush &face, const QColor &side,
                    const QColor &outline, double depth, double outlineWidth)
{
    p.setRenderHint(QPainter::Antialiasing);
    // About one copy per pixel of depth, so the side shows no gaps: a depth of 23.76 gives 24
    // copies 0.99 pixels apart.
    const int steps = std::max(1, int(std::ceil(depth)));
    // From the farthest copy to the nearest, so that nearer ones cover those behind. Each lies
    // lower and further right, and the farthest is mixed 35% towards the outline colour, which
    // shades the side.
    for (int i = steps; i >= 1; --i) {
        const double d = depth * i / steps;
        p.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(mix(side, outline, 0.35 * i / steps));
        p.drawPath(path.translated(d * 0.55, d));
    }
    // The outline is stroked before the face is filled. The face then covers the inner half of the
    // stroke, so the letters keep their full shape and about half of outlineWidth remains visible.
    p.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawPath(path);

    const QRectF r = path.boundingRect();
    QLinearGradient gloss(r.topLeft(), QPointF(r.left(), r.top() + r.height() * 0.5));
    gloss.setColorAt(0, QColor(255, 255, 255, 120));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    // Clipping keeps the gloss inside the letters. Without the restore, everything painted later
    // would be clipped to them too.
    p.save();
    p.setClipPath(path);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.5), gloss);
    p.restore();
}

// A four-pointed twinkle with a soft halo.
void drawSparkle(QPainter &p, const QPointF &c, double r, const QColor &color)
{
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient halo(c, r);
    QColor inner = color;
    inner.setAlpha(std::min(255, color.alpha()));
    QColor outer = color;
    outer.setAlpha(0);
    halo.setColorAt(0, inner);
    halo.setColorAt(0.25, QColor(color.red(), color.green(), color.blue(), color.alpha() / 3));
    halo.setColorAt(1, outer);
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(c, r, r);
    QPainterPath star;
    // The inner corners lie at only 9% of the radius from the centre, which makes the four points
    // needle-thin.
    const double thin = r * 0.09;
    star.moveTo(c.x(), c.y() - r);
    star.lineTo(c.x() + thin, c.y() - thin);
    star.lineTo(c.x() + r, c.y());
    star.lineTo(c.x() + thin, c.y() + thin);
    star.lineTo(c.x(), c.y() + r);
    star.lineTo(c.x() - thin, c.y() + thin);
    star.lineTo(c.x() - r, c.y());
    star.lineTo(c.x() - thin, c.y() - thin);
    star.closeSubpath();
    p.setBrush(QColor(255, 255, 255, color.alpha()));
    p.drawPath(star);
}

// Scatters up to count sparkles over the area. One whose centre falls inside avoid is left out and
// not replaced, though the halo of a neighbour may still reach in. The default empty rectangle
// contains no point, so it excludes nothing.
void scatterSparkles(QPainter &p, const QRectF &area, int count, double minR, double maxR, uint32_t seed,
                     const QRectF &avoid = QRectF())
{
    Sequence seq(seed);
    for (int i = 0; i < count; ++i) {
        const QPointF c(seq.between(area.left(), area.right()), seq.between(area.top(), area.bottom()));
        // The power favours small sparkles: a draw of 0.5 gives 0.177 of the range. With radii
        // from 8 to 38, half of them stay below about 13.3.
        const double r = minR + (maxR - minR) * std::pow(seq.next(), 2.5);
        const int alpha = int(seq.between(110, 230));
        // Tested only after all the random values are drawn, so a sparkle left out does not shift
        // the ones that follow.
        if (avoid.contains(c))
            continue;
        drawSparkle(p, c, r, QColor(190, 220, 255, alpha));
    }
}

// Wedges of two colours around a centre, like a sunburst.
void drawRays(QPainter &p, const QPointF &centre, int count, double radius, const QColor &a, const QColor &b,
              double startDegrees, double spanDegrees = 360)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double step = spanDegrees / count;
    for (int i = 0; i < count; ++i) {
        const double a0 = qDegreesToRadians(startDegrees + i * step);
        const double a1 = qDegreesToRadians(startDegrees + (i + 1) * step);
        QPainterPath wedge;
        wedge.moveTo(centre);
        wedge.lineTo(centre + QPointF(std::cos(a0), std::sin(a0)) * radius);
        wedge.lineTo(centre + QPointF(std::cos(a1), std::sin(a1)) * radius);
        wedge.closeSubpath();
        p.setBrush(i % 2 ? a : b);
        p.drawPath(wedge);
    }
}

// The gradient ends exactly in the corners, half a diagonal from the centre, and is clear up to
// 60% of that. In a 1920 by 1080 picture the half diagonal is about 1101: the middle of the top
// edge (540) stays clear, the middle of a side (960) gets about 68% of strength. The strength is
// an alpha from 0 to 255.
void drawVignette(QPainter &p, const QSize &size, int strength)
{
    QRadialGradient g(QPointF(size.width() / 2.0, size.height() / 2.0), std::hypot(size.width(), size.height()) / 2);
    g.setColorAt(0.0, QColor(0, 0, 0, 0));
    g.setColorAt(0.6, QColor(0, 0, 0, 0));
    g.setColorAt(1.0, QColor(0, 0, 20, strength));
    p.fillRect(QRect(QPoint(0, 0), size), g);
}

// Light bulbs around the edge of the picture, alternately warm and gold.
void drawMarqueeBulbs(QPainter &p, const QSize &size)
{
    // Every measure of the border derives from this margin. With a short side of 1080 it is 48.6,
    // the bulb radius is 12.6 and the spacing 60.75.
    const double m = std::min(size.width(), size.height()) * 0.045;
    const double r = m * 0.26;
    const QRectF track(m, m, size.width() - 2 * m, size.height() - 2 * m);
    const double spacing = m * 1.25;
    std::vector<QPointF> points;
    // Rounds to a whole number of gaps and stretches them to fit the side. The end point is left
    // out because the next side begins there; otherwise each corner would get two bulbs.
    auto edge = [&](QPointF from, QPointF to) {
        const double length = QLineF(from, to).length();
        const int n = std::max(1, int(std::round(length / spacing)));
        for (int i = 0; i < n; ++i)
            points.push_back(from + (to - from) * (double(i) / n));
    };
    // The sides run head to tail around the track. Opposite sides get equal counts, so the total
    // is even and the alternating colours still alternate where the loop closes. At 1920 by 1080
    // that is 30 + 16 + 30 + 16 = 92 bulbs.
    edge(track.topLeft(), track.topRight());
    edge(track.topRight(), track.bottomRight());
    edge(track.bottomRight(), track.bottomLeft());
    edge(track.bottomLeft(), track.topLeft());

    p.setRenderHint(QPainter::Antialiasing);
    // The rail the bulbs sit on.
    p.setPen(QPen(QColor(4, 10, 50, 220), m * 0.75, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(track);
    p.setPen(QPen(QColor(255, 196, 60, 160), std::max(1.0, m * 0.06)));
    // The rail reaches 0.375 m to each side of the track, so lines at 0.38 m trim its outer and
    // inner borders.
    p.drawRect(track.adjusted(-m * 0.38, -m * 0.38, m * 0.38, m * 0.38));
    p.drawRect(track.adjusted(m * 0.38, m * 0.38, -m * 0.38, -m * 0.38));
    for (size_t i = 0; i < points.size(); ++i) {
        const bool warm = i % 2 == 0;
        const QColor core = warm ? QColor(255, 252, 230) : QColor(255, 200, 70);
        QRadialGradient glow(points[i], r * 2.6);
        glow.setColorAt(0, QColor(core.red(), core.green(), core.blue(), 150));
        glow.setColorAt(1, QColor(core.red(), core.green(), core.blue(), 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(points[i], r * 2.6, r * 2.6);
        // The gradient centre is moved up and left of the bulb, which places the highlight there
        // and makes the disc look round.
        QRadialGradient bulb(points[i] - QPointF(r * 0.3, r * 0.3), r * 1.2);
        bulb.setColorAt(0, Qt::white);
        bulb.setColorAt(0.5, core);
        bulb.setColorAt(1, core.darker(140));
        p.setBrush(bulb);
        p.drawEllipse(points[i], r, r);
    }
}

// The title "PRYX(tm) Trivolo!" as one path: the mark raised small after
// "PRYX"; returns the paths of the two words and the mark separately.
struct TitlePaths {
    QPainterPath brand; // "PRYX" and its mark
    QPainterPath name;  // "Trivolo!"
    QPainterPath all() const { return brand.united(name); }
};

TitlePaths titlePaths()
{
    const QFont big = boldSans(true);
    QFont mark = big;
    // The multiplication comes first because this is integer arithmetic: 400 * 30 / 100 = 120,
    // whereas 30 / 100 alone would be 0.
    mark.setPixelSize(big.pixelSize() * 30 / 100);
    const QFontMetricsF fm(big);
    const QFontMetricsF fmMark(mark);
    TitlePaths t;
    t.brand = textPath(QStringLiteral("PRYX"), big);
    double x = fm.horizontalAdvance(QStringLiteral("PRYX")) + big.pixelSize() * 0.03;
    const double capTop = -fm.capHeight();
    // Lines up the tops of the two sizes of capitals. If the large ones were 280 high and the
    // small ones 84, the mark's baseline would lie at -280 + 84 = -196.
    t.brand.addPath(textPath(QStringLiteral("TM"), mark, x, capTop + fmMark.capHeight()));
    x += fmMark.horizontalAdvance(QStringLiteral("TM")) + fm.horizontalAdvance(QLatin1Char(' ')) * 1.1;
    t.name = textPath(QStringLiteral("Trivolo!"), big, x, 0);
    return t;
}

// The same mapping as in fitted(), but returned rather than applied, so that several paths can
// share it. Fitting the two parts of the title one by one would centre both in the same box, on
// top of each other.
QTransform fitTransform(const QRectF &bounds, const QRectF &box)
{
    const double scale = std::min(box.width() / bounds.width(), box.height() / bounds.height());
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.scale(scale, scale);
    t.translate(-bounds.center().x(), -bounds.center().y());
    return t;
}

} // namespace

QImage DrawScreenBackground(const QSize &size)
{
    const int w = size.width();
    const int h = size.height();
    QImage image(size, QImage::Format_RGB32);
    const QColor centre(26, 60, 206);
    const QColor middle(14, 38, 156);
    const QColor edge(5, 14, 84);
    // The grain scales with the longer side: at 1920 one wave of the first pattern spans 21.3
    // pixels along a row.
    const double period = std::max(w, h) / 90.0;
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Positions are taken at pixel centres as fractions of each side, so the glow
            // stretches with the picture. Its centre lies at 44% of the height. The farthest
            // corners reach d = 0.751 / 0.72 = 1.04, just short of the 1.05 where the edge colour
            // is complete.
            const double dx = (x + 0.5) / w - 0.5;
            const double dy = (y + 0.5) / h - 0.44;
            const double d = std::sqrt(dx * dx + dy * dy) / 0.72;
            const QColor base =
                d < 0.5 ? mix(centre, middle, smoothstep(0, 0.5, d)) : mix(middle, edge, smoothstep(0.5, 1.05, d));
            // A faint woven grain: two slow diagonal waves.
            const double weave = 0.5 + 0.5 * std::sin(2 * M_PI * (x + y) / period);
            const double cross = 0.5 + 0.5 * std::sin(2 * M_PI * (x - y) / (period * 1.7));
            // Brightness varies between 0.955 and 1.01 of the base colour, so the grain mostly
            // darkens.
            const double k = 0.955 + 0.035 * weave + 0.02 * cross;
            row[x] = qRgb(std::min(255, int(base.red() * k)), std::min(255, int(base.green() * k)),
                          std::min(255, int(base.blue() * k)));
        }
    }

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The glassy sheen over the upper part, fading well above the middle.
    QPainterPath sheen;
    // The lowest point of the ellipse is at -0.55 h + 0.98 h = 0.43 h, where the gradient ends.
    // The gloss is already clear at 70% of that, so the curve shows no hard lower edge.
    sheen.addEllipse(QPointF(w * 0.5, -h * 0.55), w * 0.95, h * 0.98);
    QLinearGradient gloss(0, 0, 0, h * 0.43);
    gloss.setColorAt(0, QColor(255, 255, 255, 44));
    gloss.setColorAt(0.4, QColor(210, 225, 255, 14));
    gloss.setColorAt(0.7, QColor(200, 220, 255, 0));
    p.fillPath(sheen, gloss);

    // A bevelled rim: light above and left, dark below and right.
    const double b = std::max(2.0, std::min(w, h) * 0.02);
    // Fills one side of the rim as a four-cornered strip. Neighbouring strips meet along the
    // diagonal of their corner, like a mitred frame, and so do not overlap.
    auto band = [&](QPointF a, QPointF c, QPointF d, QPointF e, const QColor &color) {
        QPainterPath path;
        path.moveTo(a);
        path.lineTo(c);
        path.lineTo(d);
        path.lineTo(e);
        path.closeSubpath();
        p.fillPath(path, color);
    };
    band({0, 0}, {double(w), 0}, {w - b, b}, {b, b}, QColor(160, 196, 255, 90));
    band({0, 0}, {b, b}, {b, h - b}, {0, double(h)}, QColor(160, 196, 255, 60));
    band({0, double(h)}, {b, h - b}, {w - b, h - b}, {double(w), double(h)}, QColor(0, 0, 20, 140));
    band({double(w), 0}, {double(w), double(h)}, {w - b, h - b}, {w - b, b}, QColor(0, 0, 20, 110));
    p.setPen(QPen(QColor(120, 170, 255, 110), std::max(1.0, b * 0.12)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(b, b, w - 2 * b, h - 2 * b));
    p.setPen(QPen(QColor(0, 0, 10, 200), std::max(1.0, b * 0.15)));
    p.drawRect(QRectF(0.5, 0.5, w - 1.0, h - 1.0));
    return image;
}

QImage DrawDailyDouble(const QSize &size)
{
    const int w = size.width();
    const int h = size.height();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(6, 16, 90));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(w / 2.0, h / 2.0);
    // The radius is the full diagonal, twice the distance from the centre to a corner, so the
    // wedges cover the whole picture.
    drawRays(p, centre, 32, std::hypot(w, h), QColor(20, 54, 200), QColor(8, 26, 130), -90);

    QRadialGradient burst(centre, h * 0.62);
    burst.setColorAt(0.0, QColor(255, 236, 160, 235));
    burst.setColorAt(0.22, QColor(255, 196, 60, 150));
    burst.setColorAt(0.55, QColor(80, 120, 255, 40));
    burst.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(image.rect(), burst);
    // The edges are darkened before the sparkles, letters and bulbs are drawn, so those keep their
    // full brightness.
    drawVignette(p, size, 200);

    scatterSparkles(p, QRectF(0, 0, w, h), 70, h * 0.008, h * 0.035, 1201);

    const QRectF line1(w * 0.14, h * 0.19, w * 0.72, h * 0.27);
    const QRectF line2(w * 0.09, h * 0.52, w * 0.82, h * 0.29);
    QFont font = boldSans();
    font.setLetterSpacing(QFont::PercentageSpacing, 104);
    const QPainterPath daily = fitted(textPath(QStringLiteral("DAILY"), font), line1);
    const QPainterPath dbl = fitted(textPath(QStringLiteral("DOUBLE!"), font), line2);
    const double depth = h * 0.022;
    // One glow for both words, painted before either of them. A glow for each word in turn could
    // spread light over the letters already drawn.
    drawGlow(p, daily.united(dbl), QColor(255, 220, 120, 230), int(h * 0.05), size, h * 0.03);
    for (const auto &word : {daily, dbl})
        drawRaisedText(p, word, goldFace(word.boundingRect()), QColor(150, 60, 0), QColor(20, 8, 40), depth, h * 0.012);

    drawMarqueeBulbs(p, size);
    // Painting has to be finished before the image is read for the conversion.
    p.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage DrawFinalRound(const QSize &size)
{
    const int w = size.width();
    const int h = size.height();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0.0, QColor(2, 2, 14));
    sky.setColorAt(0.55, QColor(16, 10, 70));
    sky.setColorAt(1.0, QColor(6, 18, 90));
    // The gradient is opaque and covers the whole picture, so the undefined pixels of the new
    // image need no separate clearing.
    p.fillRect(image.rect(), sky);

    scatterSparkles(p, QRectF(0, 0, w, h * 0.8), 90, h * 0.004, h * 0.018, 2202);

    // The spotlight falls from above onto a round stage.
    QImage light = transparentLayer(size);
    {
        QPainter lp(&light);
        lp.setRenderHint(QPainter::Antialiasing);
        QPainterPath cone;
        cone.moveTo(w * 0.44, -h * 0.02);
        cone.lineTo(w * 0.56, -h * 0.02);
        cone.lineTo(w * 0.86, h * 0.93);
        cone.lineTo(w * 0.14, h * 0.93);
        cone.closeSubpath();
        QLinearGradient beam(0, 0, 0, h);
        beam.setColorAt(0, QColor(200, 215, 255, 120));
        beam.setColorAt(1, QColor(150, 170, 255, 40));
        lp.fillPath(cone, beam);
        QRadialGradient floor(QPointF(w * 0.5, h * 0.9), w * 0.4);
        floor.setColorAt(0, QColor(190, 205, 255, 170));
        floor.setColorAt(1, QColor(120, 140, 255, 0));
        lp.setPen(Qt::NoPen);
        lp.setBrush(floor);
        lp.drawEllipse(QPointF(w * 0.5, h * 0.9), w * 0.4, h * 0.075);
    }
    // Beam and floor light share one layer and are blurred together, so they melt into each other
    // without an edge.
    p.drawImage(0, 0, blurred(light, int(h * 0.02)));
    drawVignette(p, size, 220);

    QFont finalFont = boldSans();
    finalFont.setLetterSpacing(QFont::PercentageSpacing, 118);
    const QPainterPath finalWord =
        fitted(textPath(QStringLiteral("FINAL"), finalFont), QRectF(w * 0.24, h * 0.14, w * 0.52, h * 0.2));
    const QPainterPath nameWord =
        fitted(textPath(QStringLiteral("Trivolo"), boldSerifItalic()), QRectF(w * 0.12, h * 0.4, w * 0.76, h * 0.34));

    // Gold rules either side of FINAL.
    const QRectF fb = finalWord.boundingRect();
    p.setPen(Qt::NoPen);
    for (int side : {-1, 1}) {
        // The inner end stands 2.5% of the width off the word, and the rule runs 14% outward from
        // there, fading to nothing. FINAL starts no further left than 0.24 w, so the left rule
        // ends at 0.075 w or more, inside the picture.
        const double inner = side < 0 ? fb.left() - w * 0.025 : fb.right() + w * 0.025;
        const double outer = inner + side * w * 0.14;
        QLinearGradient rule(inner, 0, outer, 0);
        rule.setColorAt(0, QColor(255, 214, 90, 230));
        rule.setColorAt(1, QColor(255, 214, 90, 0));
        p.setBrush(rule);
        // A rectangle needs its left edge, which is the outer end on the left side and the inner
        // end on the right.
        p.drawRect(QRectF(std::min(inner, outer), fb.center().y() - h * 0.004, w * 0.14, h * 0.008));
        QPainterPath diamond;
        const QPointF c(inner, fb.center().y());
        const double r = h * 0.014;
        diamond.moveTo(c + QPointF(0, -r));
        diamond.lineTo(c + QPointF(r, 0));
        diamond.lineTo(c + QPointF(0, r));
        diamond.lineTo(c + QPointF(-r, 0));
        diamond.closeSubpath();
        p.setBrush(QColor(255, 224, 120));
        p.drawPath(diamond);
    }

    drawGlow(p, finalWord, QColor(150, 180, 255, 200), int(h * 0.035), size, h * 0.02);
    drawRaisedText(p, finalWord, silverFace(fb), QColor(40, 50, 110), QColor(4, 6, 30), h * 0.014, h * 0.009);
    drawGlow(p, nameWord, QColor(255, 200, 90, 220), int(h * 0.05), size, h * 0.03);
    drawRaisedText(p, nameWord, goldFace(nameWord.boundingRect()), QColor(140, 60, 0), QColor(20, 8, 30), h * 0.02,
                   h * 0.012);
    p.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage DrawBanner(const QSize &size, int titleRows, const QString &tagline)
{
    const int w = size.width();
    const int h = size.height();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0.0, QColor(1, 3, 22));
    // The stop is capped at 0.9 so that it stays before the last one at 1.0 even when the title
    // rows fill the picture. The factor 1.0 forces a fractional division; 200 rows of 1080 give
    // 0.185.
    sky.setColorAt(std::min(0.9, titleRows * 1.0 / h), QColor(4, 12, 60));
    sky.setColorAt(1.0, QColor(6, 22, 100));
    p.fillRect(image.rect(), sky);

    const QPointF titleCentre(w / 2.0, titleRows * 0.5);

    // Searchlight beams fanning out below the title; any cut looks natural.
    QImage beams = transparentLayer(size);
    {
        QPainter bp(&beams);
        bp.setRenderHint(QPainter::Antialiasing);
        // From 2 to 178 degrees the rays fan downward only. Odd wedges are blue and even ones
        // clear; with 23 wedges the first and last are clear, leaving 11 separate beams.
        drawRays(bp, titleCentre, 23, std::hypot(w, h) * 1.2, QColor(90, 150, 255, 34), QColor(0, 0, 0, 0), 2, 176);
    }
    p.drawImage(0, 0, blurred(beams, std::max(2, titleRows / 20)));
    QRadialGradient halo(titleCentre, std::max(titleRows * 7.0, h * 1.0));
    halo.setColorAt(0, QColor(60, 120, 255, 110));
    halo.setColorAt(0.35, QColor(30, 70, 220, 50));
    halo.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(image.rect(), halo);

    // Capped at half the width so that the two inner stops cannot cross. At w = 1920, 40 title
    // rows give 560 and stops at 0.29 and 0.71, while 100 rows would give 1400 and are cut to 960,
    // where both stops meet at 0.5.
    const double edgeFade = std::min(w * 0.5, titleRows * 14.0);
    QLinearGradient sides(0, 0, w, 0);
    sides.setColorAt(0, QColor(0, 0, 8, 150));
    sides.setColorAt(edgeFade / w, QColor(0, 0, 8, 0));
    sides.setColorAt(1 - edgeFade / w, QColor(0, 0, 8, 0));
    sides.setColorAt(1, QColor(0, 0, 8, 150));
    p.fillRect(image.rect(), sides);

    // The title, fitted into the middle of the title rows.
    const TitlePaths raw = titlePaths();
    // The box ends at 0.82 of the title rows, which leaves space below for the raised side and the
    // outline. Its width comes from titleRows alone, so the picture should be at least 12.4 times
    // titleRows wide to hold all of it.
    const QRectF titleBox(w / 2.0 - titleRows * 6.2, titleRows * 0.12, titleRows * 12.4, titleRows * 0.70);
    const QTransform fit = fitTransform(raw.all().boundingRect(), titleBox);
    const QPainterPath brand = fit.map(raw.brand);
    const QPainterPath name = fit.map(raw.name);
    const QPainterPath all = brand.united(name);

    // Extended far upward, past the top of the picture, so that no sparkle is centred above the
    // title either.
    const QRectF avoid = all.boundingRect().adjusted(-titleRows * 0.3, -titleRows, titleRows * 0.3, titleRows * 0.1);
    scatterSparkles(p, QRectF(0, 0, w, h), int(w * h / 5200.0), std::max(1.5, titleRows * 0.03),
                    std::max(4.0, titleRows * 0.13), 4403, avoid);

    drawGlow(p, all, QColor(70, 150, 255, 230), std::max(3, int(titleRows * 0.14)), size, titleRows * 0.05);
    const double depth = std::max(1.5, titleRows * 0.05);
    const double outline = std::max(1.5, titleRows * 0.045);
    drawRaisedText(p, brand, goldFace(brand.boundingRect()), QColor(140, 60, 0), QColor(2, 6, 36), depth, outline);
    drawRaisedText(p, name, iceFace(name.boundingRect()), QColor(20, 60, 170), QColor(2, 6, 36), depth, outline);

    // A thin horizon of light just below the title rows.
    const double horizon = titleRows * 1.08;
    // A banner that ends with its title rows has no room for the line and goes without it.
    if (horizon < h) {
        QLinearGradient line(0, 0, w, 0);
        line.setColorAt(0, QColor(120, 180, 255, 0));
        line.setColorAt(0.5, QColor(170, 210, 255, 200));
        line.setColorAt(1, QColor(120, 180, 255, 0));
        p.fillRect(QRectF(0, horizon, w, std::max(1.0, titleRows * 0.025)), line);
    }

    if (!tagline.isEmpty()) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(400);
        font.setItalic(true);
        // The tagline takes the upper half of what remains below this point, so it needs h greater
        // than 1.25 * titleRows. With 200 rows and h = 400, top is 250 and the box is 75 high.
        const double top = titleRows * 1.25;
        const QRectF box(w * 0.12, top, w * 0.76, (h - top) * 0.5);
        const QPainterPath text = fitted(textPath(tagline, font), box);
        p.setPen(
            QPen(QColor(2, 6, 36), std::max(1.5, box.height() * 0.09), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(text);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 224, 255));
        p.drawPath(text);
    }
    p.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace pryxart
