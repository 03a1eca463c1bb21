// Text fitting: the wrap and the size search traced on a fixed-width fake,
// and the Qt measurer checked against Qt's own font metrics.
#include "FixedWidthMeasurer.h"
#include "board/QtTextMeasurer.h"
#include "core/rules/TextFit.h"

#include <QFontMetricsF>
#include <QtTest>

#include <cmath>
#include <limits>

using pryx::CramResult;
using pryx::CramText;
using pryx::QtTextMeasurer;
using pryx::WrapText;

namespace {

using Sizes = QList<double>;

// The font engine's kerning table and the shaper round some pairs apart by
// 1/64 pixel; a line's width may differ from the drawn one by a few of them.
constexpr double kKerningRounding = 1.0 / 16;

// About 1999 characters of words, the longest a board text gets.
QString longAnswer()
{
    // The words are repeated in turn until the text is long enough. They are joined by single
    // spaces, which the wrap test relies on when it turns line feeds back into spaces and
    // compares.
    const QStringList words =
        QStringLiteral("This famous clockmaker built a marine chronometer so exact that sailors "
                       "could finally tell their longitude at sea, winning a prize from Parliament "
                       "after decades of quarrels with astronomers who preferred the lunar method")
            .split(u' ');
    QString text;
    for (qsizetype i = 0; text.size() < 1999; ++i)
        text += words[i % words.size()] + u' ';
    // The cut may fall inside a word or just after a space; trimming then drops that space, so the
    // result has 1999 or 1998 characters.
    text.truncate(1999);
    return text.trimmed();
}

// Leaves the point size unset, since the measurer and drawnSize() each set their own. If Arial is
// not installed Qt substitutes another face, which still works because both sides of each
// comparison start from the same font.
QFont measuringFont(bool bold, bool italic)
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// The reference the Qt measurer is held to. The huge rectangle keeps the box from limiting the
// text, and without the word wrap flag only the caption's own line feeds start new lines.
QSizeF drawnSize(const QFont &font, double points, const QString &caption)
{
    QFont f = font;
    f.setPointSizeF(points);
    return QFontMetricsF(f).boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignCenter, caption).size();
}

} // namespace

// QtTest pairs each test with the slot of the same name plus _data and runs it once per row. The
// qt tests need a real font engine, while the others depend on plain arithmetic only.
class TextFitTest : public QObject {
    Q_OBJECT
private slots:
    void wrapText_data();
    void wrapText();
    void cramText_data();
    void cramText();
    void cramTextToFit_data();
    void cramTextToFit();
    void longTextWrapsAtEverySpaceItNeeds();
    void degenerateInputEnds_data();
    void degenerateInputEnds();

    void qtWidthsMatchFontMetrics_data();
    void qtWidthsMatchFontMetrics();
    void qtLineFeedMeasuresAsSpace();
    void qtCharactersFromFallbackFonts();
    void qtTextHeightMatchesDrawnLines();
    void qtCramFitsTheDrawnCaption_data();
    void qtCramFitsTheDrawnCaption();
};

// The fake at size 1: one pixel per character, so the width is how many
// characters fit.
void TextFitTest::wrapText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("wrapped");

    // Two characters fit, "A ", and the space among them becomes the break.
    QTest::newRow("only 'A ' fits") << "A B" << 2.0 << "A\nB";
    QTest::newRow("everything fits") << "A B" << 3.0 << "A B";
    QTest::newRow("last space within the fitting part") << "one two three" << 9.0 << "one two\nthree";
    // Only "AB" fits and the space at index 2 lies just past it. With no space inside the fitting
    // part, the rest stays on one line, although it is too wide.
    QTest::newRow("space right after the fitting part is not seen") << "AB CD" << 2.0 << "AB CD";
    // The break goes at the space inside "A ", and the further spaces are skipped so that the next
    // line starts at B.
    QTest::newRow("runs of spaces vanish at the break") << "A   B" << 2.0 << "A\nB";
    QTest::newRow("trailing spaces still make a break") << "A B   " << 3.0 << "A\nB";
    // The only space within the first five characters is the very first one, so breaking there
    // leaves an empty first line.
    QTest::newRow("leading space before an overlong word")
        << " Supercalifragilistic" << 5.0 << "\nSupercalifragilistic";
    // "Go Su" fits and breaks after "Go". The next five characters hold no space, so everything
    // left goes on one line, the later spaces included.
    QTest::newRow("overlong word keeps the rest on its line")
        << "Go Supercalifragilistic is long" << 5.0 << "Go\nSupercalifragilistic is long";
    // A fit of zero characters must end the wrap with the text untouched, not loop without
    // progress.
    QTest::newRow("not even one character fits") << "A B" << 0.0 << "A B";
    QTest::newRow("negative width") << "A B" << -4.0 << "A B";
    QTest::newRow("empty") << "" << 10.0 << "";
    QTest::newRow("only spaces") << "   " << 1.0 << "";
    // The six characters "AB", line feed, "CD" and the space fit together, so the break goes at
    // index 5. Counting restarts only at breaks the wrap makes, not at a line feed already in the
    // text.
    QTest::newRow("line feed counts as a character, not a break") << "AB\nCD EF" << 6.0 << "AB\nCD\nEF";
    QTest::newRow("line feed is never a break point") << "ABC\nDEF" << 4.0 << "ABC\nDEF";
    QTest::newRow("three words, three lines") << "Rock And Roll" << 5.0 << "Rock\nAnd\nRoll";
}

void TextFitTest::wrapText()
{
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(QString, wrapped);

    FixedWidthMeasurer m;
    m.setFontSize(1);
    // The wrap uses whatever size the measurer has at the time, so the size has to be set before
    // the call.
    QCOMPARE(WrapText(text, width, m), wrapped);
    QCOMPARE(m.badRanges, 0);
}

// The fake draws a character size pixels wide and a line size pixels high,
// so "fits up to 23.5 points" means a box 23.5 pixels per character wide.
void TextFitTest::cramText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("FS");
    QTest::addColumn<double>("maxWidth");
    QTest::addColumn<double>("maxHeight");
    QTest::addColumn<Sizes>("tried");
    QTest::addColumn<double>("fontSize");
    QTest::addColumn<QString>("caption");

    // The box is 211.5 wide. Steps of 10 go up while the text fits: 18 needs 162, but 28 needs
    // 252. From the last good size the search then goes up by 1: 23 needs 207 and fits, 24 needs
    // 216 and does not, so it goes back to 23.
    QTest::newRow("PotPourri fits up to 23.5 points")
        << "PotPourri" << 8.0 << 9 * 23.5 << 1000.0 << Sizes{8, 18, 28, 19, 20, 21, 22, 23, 24, 23} << 23.0
        << "PotPourri";
    QTest::newRow("fractional start steps exactly")
        << "PotPourri" << 8.25 << 9 * 23.5 << 1000.0
        << Sizes{8.25, 18.25, 28.25, 19.25, 20.25, 21.25, 22.25, 23.25, 24.25, 23.25} << 23.25 << "PotPourri";
    // At 13 "Rock" alone fits but no space lies within it: one long line.
    QTest::newRow("three-word title in a narrow box")
        << "Rock And Roll" << 8.0 << 60.0 << 60.0 << Sizes{8, 18, 9, 10, 11, 12, 13, 12} << 12.0 << "Rock\nAnd\nRoll";
    // 20 characters at 8 need 160. For a start of at most 10 there is no jump down: 8 is tried
    // again and then 7 is taken, though 140 is still wider than 100. The result of CramText is
    // therefore not guaranteed to fit.
    QTest::newRow("word wider than the box at 8 points")
        << "Supercalifragilistic" << 8.0 << 100.0 << 1000.0 << Sizes{8, 8, 7} << 7.0 << "Supercalifragilistic";
    // 25 needs 250, so the search drops by 9 to 16, which needs 160 and fits. 17 needs 170 and is
    // too wide.
    QTest::newRow("does not fit at FS > 10, fits 9 below")
        << "ABCDEFGHIJ" << 25.0 << 165.0 << 1000.0 << Sizes{25, 16, 17, 16} << 16.0 << "ABCDEFGHIJ";
    // The drop to 21 needs 210 and fails too. One step further, 20 is taken without fitting, since
    // it needs 200 of 150.
    QTest::newRow("does not fit at FS > 10, not even 9 below")
        << "ABCDEFGHIJ" << 30.0 << 150.0 << 1000.0 << Sizes{30, 21, 20} << 20.0 << "ABCDEFGHIJ";
    // Three lines at 10 are exactly 30 high and at 11 they are 33, so a text that just fills the
    // box counts as fitting.
    QTest::newRow("height limits the size")
        << "A\nB\nC" << 8.0 << 100.0 << 30.0 << Sizes{8, 18, 9, 10, 11, 10} << 10.0 << "A\nB\nC";
    // The fit counts the line feed as a character (never breaks there); the
    // fit check measures each line on its own.
    QTest::newRow("line feed: widest line sets the width")
        << "AB\nCD" << 8.0 << 40.0 << 100.0 << Sizes{8, 18, 28, 19, 20, 21, 20} << 20.0 << "AB\nCD";
    // Even an empty text takes the height of one line, which is what stops the search at 20.
    QTest::newRow("empty text: one empty line")
        << "" << 8.0 << 100.0 << 20.0 << Sizes{8, 18, 28, 19, 20, 21, 20} << 20.0 << "";
    // A box without room takes the same path as a word that is too wide: no fit at 8, then 7 is
    // taken as it is.
    QTest::newRow("zero box") << "$100" << 8.0 << 0.0 << 0.0 << Sizes{8, 8, 7} << 7.0 << "$100";
    QTest::newRow("empty text, zero box") << "" << 8.0 << 0.0 << 0.0 << Sizes{8, 8, 7} << 7.0 << "";
    QTest::newRow("negative box") << "$100" << 8.0 << -10.0 << -10.0 << Sizes{8, 8, 7} << 7.0 << "$100";
    // A previous fit's line feeds are kept and refitted as they stand.
    QTest::newRow("refit of a wrapped caption")
        << "Rock\nAnd\nRoll" << 8.0 << 60.0 << 60.0 << Sizes{8, 18, 9, 10, 11, 12, 13, 14, 15, 16, 15} << 15.0
        << "Rock\nAnd\nRoll";
}

void TextFitTest::cramText()
{
    QFETCH(QString, text);
    QFETCH(double, FS);
    QFETCH(double, maxWidth);
    QFETCH(double, maxHeight);
    QFETCH(Sizes, tried);
    QFETCH(double, fontSize);
    QFETCH(QString, caption);

    FixedWidthMeasurer m;
    const CramResult result = CramText(text, FS, maxWidth, maxHeight, m);
    // The list of sizes pins down the path of the search, not only its result. In each row it ends
    // with the chosen size, so the measurer is left set to what the caption was fitted at.
    QCOMPARE(m.sizes, tried);
    QCOMPARE(result.fontSize, fontSize);
    QCOMPARE(result.caption, caption);
    QCOMPARE(m.badRanges, 0);
}

// The TV's variant: what fits keeps the search's size; what still overflows
// goes on down until it fits.
void TextFitTest::cramTextToFit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("FS");
    QTest::addColumn<double>("maxWidth");
    QTest::addColumn<double>("maxHeight");
    QTest::addColumn<double>("fontSize");
    QTest::addColumn<QString>("caption");

    QTest::newRow("fits: same as the search") << "PotPourri" << 8.0 << 9 * 23.5 << 1000.0 << 23.0 << "PotPourri";
    // The plain search would end at 20, which needs 200. Going on down by 1, the first size that
    // fits is 12, exactly 120 wide.
    QTest::newRow("overflows 10 below FS: goes on down")
        << "ABCDEFGHIJ" << 30.0 << 120.0 << 1000.0 << 12.0 << "ABCDEFGHIJ";
    // At 8 five characters fit per line. "aa bb cc" breaks after "aa", but the final "gg hh" fits
    // whole, giving 7 lines or 56 of 60 pixels. At 9 only four characters fit, so there would be 8
    // lines, 72 pixels high.
    QTest::newRow("long text too tall at the search's size")
        << "aa bb cc dd ee ff gg hh" << 30.0 << 40.0 << 60.0 << 8.0 << "aa\nbb\ncc\ndd\nee\nff\ngg hh";
    // Nothing can fit into a box of zero, so the lower limit is what ends the way down.
    QTest::newRow("nothing fits: the smallest size") << "$100" << 8.0 << 0.0 << 0.0 << pryx::kMinFontSize << "$100";
}

void TextFitTest::cramTextToFit()
{
    QFETCH(QString, text);
    QFETCH(double, FS);
    QFETCH(double, maxWidth);
    QFETCH(double, maxHeight);
    QFETCH(double, fontSize);
    QFETCH(QString, caption);

    FixedWidthMeasurer m;
    const CramResult result = CramTextToFit(text, FS, maxWidth, maxHeight, m);
    QCOMPARE(result.fontSize, fontSize);
    QCOMPARE(result.caption, caption);
    QCOMPARE(m.badRanges, 0);
}

void TextFitTest::longTextWrapsAtEverySpaceItNeeds()
{
    const QString text = longAnswer();
    QVERIFY(text.size() > 1990);
    FixedWidthMeasurer m(0.5, 1.2);
    const CramResult result = CramText(text, 8, 1536, 810, m);
    QCOMPARE(m.badRanges, 0);

    const QStringList lines = result.caption.split(u'\n');
    QVERIFY(lines.size() > 1);
    for (const QString &line : lines) {
        QVERIFY2(line.size() * 0.5 * result.fontSize <= 1536, qPrintable(line));
        // The spaces at a break must be gone on both sides, neither left at the end of a line nor
        // carried to the next.
        QVERIFY(!line.startsWith(u' ') && !line.endsWith(u' '));
    }
    QVERIFY(lines.size() * 1.2 * result.fontSize <= 810);
    // Only spaces became line feeds: nothing lost, nothing added.
    QCOMPARE(QString(result.caption).replace(u'\n', u' '), text);
    // One size more no longer fits.
    m.setFontSize(result.fontSize + 1);
    // The original text is wrapped anew, because fewer characters per line at the larger size can
    // mean more lines. The words are far narrower than the box, so height is what rules this size
    // out.
    const QStringList bigger = WrapText(text, 1536, m).split(u'\n');
    QVERIFY(bigger.size() * 1.2 * (result.fontSize + 1) > 810);
}

// Inputs that could keep a search going forever or lead it to an unusable size. In an infinite box
// everything fits, and with NaN each ordered comparison is false.
void TextFitTest::degenerateInputEnds_data()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("FS");
    QTest::addColumn<double>("maxWidth");
    QTest::addColumn<double>("maxHeight");

    QTest::newRow("unbounded box") << "A" << 8.0 << inf << inf;
    QTest::newRow("empty text, unbounded box") << "" << 8.0 << 10.0 << inf;
    QTest::newRow("box of NaN") << "A" << 8.0 << nan << nan;
    QTest::newRow("start size NaN") << "A" << nan << 100.0 << 100.0;
    QTest::newRow("start size below one point") << "A" << 0.5 << 0.0 << 0.0;
    QTest::newRow("negative start size") << "A" << -3.0 << 0.0 << 0.0;
    // A start above 10 takes the drop by 9, here to 1.5, and the next step down would already be
    // 0.5.
    QTest::newRow("just above 10, nothing fits") << "A" << 10.5 << 0.0 << 0.0;
}

void TextFitTest::degenerateInputEnds()
{
    QFETCH(QString, text);
    QFETCH(double, FS);
    QFETCH(double, maxWidth);
    QFETCH(double, maxHeight);

    FixedWidthMeasurer m;
    const CramResult result = CramText(text, FS, maxWidth, maxHeight, m);
    // A NaN size would fail this check too, since no ordered comparison with NaN is true.
    QVERIFY(result.fontSize >= pryx::kMinFontSize);
    QVERIFY(result.fontSize <= pryx::kMaxFontSize);
    for (double size : m.sizes)
        QVERIFY(size >= pryx::kMinFontSize && size <= pryx::kMaxFontSize);
    // No row has a space in its text, so there is nothing to break at and the caption has to come
    // back unchanged.
    QCOMPARE(result.caption, text);
}

void TextFitTest::qtWidthsMatchFontMetrics_data()
{
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<double>("points");

    QTest::newRow("bold italic 7") << true << true << 7.0;
    QTest::newRow("bold italic 23.5") << true << true << 23.5;
    QTest::newRow("regular 18") << false << false << 18.0;
    QTest::newRow("regular 61") << false << false << 61.0;
    QTest::newRow("bold 12") << true << false << 12.0;
}

// Every piece the wrap can ask about, against a fresh measurement of that
// piece alone (kerning pairs like "AV", "To", "y." included).
void TextFitTest::qtWidthsMatchFontMetrics()
{
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(double, points);

    const QString text = QStringLiteral("AVAST! Toyota's WAVE, \"LT\" y. F. r\u00e9sum\u00e9 na\u00efve");
    QtTextMeasurer m(measuringFont(bold, italic));
    m.setText(text);
    m.setFontSize(points);
    // Taken after setFontSize(), so that the font carries the size being measured.
    const QFont font = m.font();
    const QFontMetricsF fm(font);

    // Ranges are half open, from included and to excluded. Every start is paired with every end,
    // as the wrap may begin a line anywhere in the text.
    for (qsizetype from = 0; from < text.size(); ++from) {
        for (qsizetype to = from + 1; to <= text.size(); ++to) {
            const QString piece = text.mid(from, to - from);
            const double expected = drawnSize(font, points, piece).width();
            // Pieces are measured alone for comparison, so kerning with a neighbour outside the
            // range must not leak into lineWidth().
            QVERIFY2(std::abs(m.lineWidth(from, to) - expected) <= kKerningRounding, qPrintable(piece));
        }
        for (double width : {0.0, 3.0, 40.0, 137.5, 1000.0}) {
            // Grows the piece one character at a time and stops at the first that is too wide,
            // which gives the longest prefix that fits. A width of 0 must give 0.
            qsizetype expected = 0;
            while (from + expected < text.size() && fm.horizontalAdvance(text.mid(from, expected + 1)) <= width)
                ++expected;
            // Counts are compared exactly; the rounding allowance applies only to widths.
            QCOMPARE(m.fitCount(from, text.size(), width), expected);
        }
    }
    QCOMPARE(m.fitCount(0, 3, 1e6), qsizetype(3)); // never past the piece's end
}

void TextFitTest::qtLineFeedMeasuresAsSpace()
{
    QtTextMeasurer m(measuringFont(true, true));
    m.setFontSize(20);
    const QString spaced = QStringLiteral("Pot Pourri Potables");
    m.setText(spaced);
    QList<qsizetype> spacedFits;
    for (double width = 10; width < 300; width += 10)
        spacedFits.append(m.fitCount(0, spaced.size(), width));

    // The same measurer gets a new text and keeps its size of 20. Both strings have equal length,
    // so the fit counts can be compared one by one for the widths from 10 to 290.
    m.setText(QString(spaced).replace(u' ', u'\n'));
    QList<qsizetype> fedFits;
    for (double width = 10; width < 300; width += 10)
        fedFits.append(m.fitCount(0, spaced.size(), width));
    QCOMPARE(fedFits, spacedFits);
}

void TextFitTest::qtCharactersFromFallbackFonts()
{
    // A CJK character is not in the face, an emoji is a surrogate pair.
    const QString text =
        QStringLiteral("Tokyo \u6771\u4eac ") + QString::fromUcs4(U"\U0001F3B2") + QStringLiteral(" dice");
    QtTextMeasurer m(measuringFont(false, false));
    m.setText(text);
    m.setFontSize(30);
    const QFont font = m.font();
    // These are the start of the text, the first CJK character and the emoji. None of them begins
    // in the middle of a surrogate pair.
    for (qsizetype from : {0, 6, 9}) {
        for (qsizetype to = from + 1; to <= text.size(); ++to) {
            // An end right after the high surrogate would cut the emoji in half, and half a pair
            // is no character to measure.
            if (text[to - 1].isHighSurrogate())
                continue;
            const QString piece = text.mid(from, to - from);
            const double expected = drawnSize(font, 30, piece).width();
            // The allowance is half a pixel here, wider than for text that comes from a single
            // face.
            QVERIFY2(std::abs(m.lineWidth(from, to) - expected) < 0.5, qPrintable(piece));
        }
    }
}

void TextFitTest::qtTextHeightMatchesDrawnLines()
{
    QtTextMeasurer m(measuringFont(true, true));
    // No text is set, as the height depends on the font size and the number of lines alone.
    for (double points : {7.0, 23.5, 40.0}) {
        m.setFontSize(points);
        for (int lines : {1, 2, 3, 7}) {
            QStringList caption;
            for (int i = 0; i < lines; ++i)
                caption << QStringLiteral("Ag");
            QCOMPARE(m.textHeight(lines), drawnSize(m.font(), points, caption.join(u'\n')).height());
        }
    }
}

// The boxes are shares of the panel: a cell of 120.2 by 82.8 leaves 96.16 by 66.24 for its text.
// Every row starts at a size that fits, which the test relies on.
void TextFitTest::qtCramFitsTheDrawnCaption_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<double>("FS");
    QTest::addColumn<double>("maxWidth");
    QTest::addColumn<double>("maxHeight");

    // Cells and titles of a 1024-pixel board; the TV of a 1024 x 768 window.
    QTest::newRow("cell value") << "$500" << true << 8.0 << 0.8 * 120.2 << 0.8 * 82.8;
    QTest::newRow("category title") << "PotPourri" << true << 8.0 << 0.8 * 120.2 << 0.8 * 82.8;
    QTest::newRow("three-word title") << "World Capital Cities" << true << 8.0 << 0.8 * 120.2 << 0.8 * 82.8;
    QTest::newRow("answer on the TV") << longAnswer().left(300) << false << 20.0 << 0.8 * 1024 << 0.75 * 768;
    QTest::newRow("long answer from a small size") << longAnswer() << false << 8.0 << 0.8 * 1024 << 0.75 * 768;
}

// What CramText accepts must fit when the panel draws it, and one size more
// must not.
void TextFitTest::qtCramFitsTheDrawnCaption()
{
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QFETCH(double, FS);
    QFETCH(double, maxWidth);
    QFETCH(double, maxHeight);

    // The one flag sets both bold and italic, so the board rows are measured in bold italic and
    // the TV rows in the regular face.
    const QFont font = measuringFont(bold, bold);
    QtTextMeasurer m(font);
    const CramResult result = CramText(text, FS, maxWidth, maxHeight, m);
    // Being above FS shows that the start size fitted and the search went up. A result below FS
    // could be a size taken without fitting, and then the checks on the drawn size would not hold.
    QVERIFY(result.fontSize > FS);
    QCOMPARE(m.fontSize(), result.fontSize);

    const QSizeF drawn = drawnSize(font, result.fontSize, result.caption);
    // The width may be over by the kerning rounding, while the height has to fit without any
    // allowance.
    QVERIFY2(drawn.width() <= maxWidth + kKerningRounding && drawn.height() <= maxHeight,
             qPrintable(QStringLiteral("%1 x %2 at %3").arg(drawn.width()).arg(drawn.height()).arg(result.fontSize)));

    m.setFontSize(result.fontSize + 1);
    // Wraps the original text and not the caption, whose line feeds would be kept and would fix
    // the old breaks.
    const QString larger = WrapText(text, maxWidth, m);
    const QSizeF overflow = drawnSize(font, result.fontSize + 1, larger);
    // Overflow in one direction is enough: a short value may run out of width or height, a long
    // answer usually out of height.
    QVERIFY(overflow.width() > maxWidth || overflow.height() > maxHeight);
}

// Also creates the application object, which Qt needs before fonts can be measured.
QTEST_MAIN(TextFitTest)
#include "tst_textfit.moc"
