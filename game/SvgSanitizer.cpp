/*
 * Rewrites an SVG by reading it as a token stream and writing out only what its tables permit,
 * while building a small tree of the kept elements. Start tags, text and end tags go through one
 * Sanitizer, whose stack of open elements keeps reader and writer in step. Limits on count, depth
 * and size stop the pass early; afterwards the tree is walked to work out how much drawing the
 * references cause. The document is handed over only when the input was well-formed and that walk
 * succeeds. InflateSvgz stands apart and unpacks gzip data into memory under a size limit.
 */
#include "game/SvgSanitizer.h"

#include "game/PictureHeader.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QVector>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <zlib.h>

namespace pryx {
namespace {

const QString kSvgNamespace = QStringLiteral("http://www.w3.org/2000/svg");
const QString kXlinkNamespace = QStringLiteral("http://www.w3.org/1999/xlink");
const QString kXmlNamespace = QStringLiteral("http://www.w3.org/XML/1998/namespace");

// What an element's href may name.
enum class Href {
    Nothing,    // no href is kept
    OwnPart,    // "#id": another element of this document
    DataPicture // a data: URI holding a PNG, JPEG or GIF
};

struct ElementRule {
    Href href = Href::Nothing;
    bool keepsText = false;
    QString writtenAs; // the name written: a link becomes a plain group
};

// The elements the renderer draws from the document alone. Everything else
// (script, animate, set, foreignObject, font-face-uri, handler, prefetch,
// xi:include, elements of other namespaces...) is left out with its content.
const QHash<QString, ElementRule> &ElementRules()
{
    static const QHash<QString, ElementRule> rules = [] {
        QHash<QString, ElementRule> r;
        for (const char *name : {"svg", "g", "defs", "switch", "path", "rect", "circle", "ellipse", "line", "polyline",
                                 "polygon", "stop", "solidColor", "tbreak"})
            r.insert(QLatin1String(name), {Href::Nothing, false, QLatin1String(name)});
        for (const char *name : {"title", "desc", "text", "tspan", "textArea", "style"})
            r.insert(QLatin1String(name), {Href::Nothing, true, QLatin1String(name)});
        for (const char *name : {"use", "linearGradient", "radialGradient"})
            r.insert(QLatin1String(name), {Href::OwnPart, false, QLatin1String(name)});
        // When the picture is refused only the href goes; the image element itself is still
        // written, with its other accepted attributes.
        r.insert(QStringLiteral("image"), {Href::DataPicture, false, QStringLiteral("image")});
        r.insert(QStringLiteral("a"), {Href::Nothing, false, QStringLiteral("g")});
        return r;
    }();
    return rules;
}

// Properties that may stand as attributes or in a style.
const QSet<QString> &StyleProperties()
{
    static const QSet<QString> names = [] {
        QSet<QString> s;
        for (const char *name : {"fill",           "fill-opacity",     "fill-rule",
                                 "stroke",         "stroke-dasharray", "stroke-dashoffset",
                                 "stroke-linecap", "stroke-linejoin",  "stroke-miterlimit",
                                 "stroke-opacity", "stroke-width",     "opacity",
                                 "color",          "display",          "visibility",
                                 "font-family",    "font-size",        "font-style",
                                 "font-weight",    "font-variant",     "text-anchor",
                                 "stop-color",     "stop-opacity",     "vector-effect",
                                 "solid-color",    "solid-opacity",    "image-rendering",
                                 "comp-op",        "text-align",       "display-align",
                                 "line-increment"})
            s.insert(QLatin1String(name));
        return s;
    }();
    return names;
}

// Attributes of position, size, shape and structure, beside the properties.
const QSet<QString> &GeometryAttributes()
{
    static const QSet<QString> names = [] {
        QSet<QString> s;
        for (const char *name : {"id",
                                 "class",
                                 "transform",
                                 "x",
                                 "y",
                                 "x1",
                                 "y1",
                                 "x2",
                                 "y2",
                                 "cx",
                                 "cy",
                                 "r",
                                 "rx",
                                 "ry",
                                 "fx",
                                 "fy",
                                 "width",
                                 "height",
                                 "d",
                                 "points",
                                 "viewBox",
                                 "preserveAspectRatio",
                                 "offset",
                                 "gradientUnits",
                                 "gradientTransform",
                                 "spreadMethod",
                                 "version",
                                 "baseProfile",
                                 "requiredFeatures",
                                 "requiredExtensions",
                                 "systemLanguage"})
            s.insert(QLatin1String(name));
        return s;
    }();
    return names;
}

// True when every url(...) in the value names a part of this document and
// nothing in it can escape the text a property holds.
bool SafeValue(QStringView value)
{
    // A backslash begins a CSS escape, which could spell url without those letters and slip past
    // the search below; an @ begins rules such as @import, and comment marks could hide or split
    // what a CSS parser sees. Any one of them refuses the whole value.
    if (value.contains(u'\\') || value.contains(u'@') || value.contains(u'<') || value.contains(u"/*") ||
        value.contains(u"*/"))
        return false;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = value.indexOf(u"url(", from, Qt::CaseInsensitive);
        if (at < 0)
            return true;
        // Skips blanks and quotes after the bracket: url( '#g1') reaches the # and the scan goes
        // on from there, while url(a.png) stops at the a and fails, as does a value that ends
        // right after url(.
        qsizetype i = at + 4;
        while (i < value.size() && (value[i].isSpace() || value[i] == u'"' || value[i] == u'\''))
            ++i;
        if (i >= value.size() || value[i] != u'#')
            return false;
        from = i;
    }
}

bool OwnPartReference(QStringView value)
{
    // After the # comes a letter or underscore, then letters, digits, underscores, dots, colons or
    // hyphens. "#a.b" matches; "#1a", "#" and "pic.svg#a" do not.
    static const QRegularExpression own(QStringLiteral("^\\s*#[A-Za-z_][\\w.:-]*\\s*$"));
    return own.match(value).hasMatch();
}

QString ReferencedId(QStringView value)
{
    return value.trimmed().mid(1).toString();
}

// "name: value; ..." keeping the declarations of known properties with safe
// values.
QString CleanDeclarations(QStringView style, int &leftOut)
{
    QString kept;
    // "Fill: red; foo:1; stroke:url(a.png);" becomes "fill:red;" and adds 2 to leftOut. A piece
    // without a colon gets an empty name, which is not a known property, so it is dropped too;
    // blank pieces are skipped uncounted.
    for (QStringView declaration : style.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = declaration.indexOf(u':');
        const QString name = colon < 0 ? QString() : declaration.left(colon).trimmed().toString().toLower();
        const QStringView value = colon < 0 ? QStringView() : declaration.mid(colon + 1).trimmed();
        if (!StyleProperties().contains(name) || !SafeValue(value)) {
            if (!declaration.trimmed().isEmpty())
                ++leftOut;
            continue;
        }
        kept += name + u':' + value.toString() + u';';
    }
    return kept;
}

const char *MimeOf(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Png:
        return "image/png";
    case PictureFormat::Jpeg:
        return "image/jpeg";
    case PictureFormat::Gif:
        return "image/gif";
    default:
        return nullptr;
    }
}

// A node of the kept tree, for what drawing it takes.
struct Node {
    // Parent and children are indexes into the sanitizer's node list, not pointers, which would go
    // stale as the list grows; -1 marks the root.
    int parent = -1;
    QString id;
    QString reference; // the id an href names
    QVector<int> children;
};

// Serves one document: the counters, node list and output only add up, so a second run would start
// from the first one's leftovers.
class Sanitizer {
public:
    explicit Sanitizer(qint64 embeddedBudget) : budget_(embeddedBudget), writer_(&out_) {}

    SanitizedSvg run(const QByteArray &svg)
    {
        QXmlStreamReader reader(svg);
        // A set problem_ ends the reading at once, so the rest of a refused document is not
        // parsed.
        while (!reader.atEnd() && problem_ == PictureProblem::None) {
            switch (reader.readNext()) {
            case QXmlStreamReader::StartElement:
                startElement(reader);
                break;
            case QXmlStreamReader::EndElement:
                endElement();
                break;
            case QXmlStreamReader::Characters:
                characters(reader.text());
                break;
            case QXmlStreamReader::EntityReference: // one the reader does not expand: never fetched
                ++leftOut_;
                break;
            default: // the document type, comments, processing instructions
                break;
            }
        }
        SanitizedSvg result;
        result.leftOut = leftOut_;
        if (problem_ != PictureProblem::None) {
            result.problem = problem_;
            return result;
        }
        // The result still holds its default problem here. Malformed input is noticed only when
        // the reader stops, perhaps after part of the output was written, so no document may be
        // returned before this test; it also ensures that node 0 exists for drawnWithinLimits.
        if (reader.hasError() || nodes_.isEmpty())
            return result; // NotAPicture
        // The size is tested again because startElement looks at it only before adding an element;
        // text written after the last one could push it over.
        if (out_.size() > kSvgDocumentLimit || !drawnWithinLimits()) {
            result.problem = PictureProblem::TooCostly;
            return result;
        }
        writer_.writeEndDocument();
        result.problem = PictureProblem::None;
        result.document = out_;
        result.embeddedCost = embeddedCost_;
        return result;
    }

private:
    void startElement(QXmlStreamReader &reader)
    {
        const QString name = reader.name().toString();
        const bool svgNamespace = reader.namespaceUri().isEmpty() || reader.namespaceUri() == kSvgNamespace;
        const auto rule = ElementRules().constFind(name);
        const bool root = nodes_.isEmpty();
        if (root && (!svgNamespace || name != QLatin1String("svg"))) {
            problem_ = PictureProblem::NotAPicture; // not an SVG at all
            return;
        }
        if (!svgNamespace || rule == ElementRules().constEnd()) {
            ++leftOut_;
            // Reads through the matching end tag, so endElement is not called for this element and
            // open_ stays level; the whole subtree adds 1 to leftOut_.
            reader.skipCurrentElement();
            return;
        }
        // Tested before adding: with kSvgDepthLimit at 128, an element inside 128 open ones is
        // refused.
        if (nodes_.size() >= kSvgElementLimit || open_.size() >= kSvgDepthLimit || out_.size() > kSvgDocumentLimit) {
            problem_ = PictureProblem::TooCostly;
            return;
        }
        if (nodes_.isEmpty()) {
            writer_.writeStartDocument();
            writer_.writeDefaultNamespace(kSvgNamespace);
            writer_.writeNamespace(kXlinkNamespace, QStringLiteral("xlink"));
        }
        Node node;
        node.parent = open_.isEmpty() ? -1 : open_.last().node;
        const int index = int(nodes_.size());
        if (node.parent >= 0)
            nodes_[node.parent].children.append(index);
        // An SVG inside the SVG is drawn as a group of its parts.
        writer_.writeStartElement(kSvgNamespace,
                                  !root && name == QLatin1String("svg") ? QStringLiteral("g") : rule->writtenAs);
        // Attributes must follow the start tag directly, and must be handled before the append
        // below, since they fill in the id and reference of node and the list stores a copy.
        writeAttributes(reader.attributes(), *rule, node);
        nodes_.append(node);
        open_.append({index, rule->keepsText, name == QLatin1String("style"), {}});
    }

    void writeAttributes(const QXmlStreamAttributes &attributes, const ElementRule &rule, Node &node)
    {
        for (const QXmlStreamAttribute &attribute : attributes) {
            const QStringView ns = attribute.namespaceUri();
            const QString name = attribute.name().toString();
            const QStringView value = attribute.value();
            if ((ns.isEmpty() || ns == kXlinkNamespace) && name == QLatin1String("href")) {
                writeHref(value, rule, node);
            } else if (ns == kXmlNamespace && name == QLatin1String("space")) {
                writer_.writeAttribute(QStringLiteral("xml:space"), value.toString());
            } else if (!ns.isEmpty()) {
                ++leftOut_; // inkscape:, sodipodi: and the like
            } else if (name == QLatin1String("style")) {
                const QString kept = CleanDeclarations(value, leftOut_);
                if (!kept.isEmpty())
                    writer_.writeAttribute(name, kept);
            } else if ((GeometryAttributes().contains(name) || StyleProperties().contains(name)) && SafeValue(value)) {
                if (name == QLatin1String("id"))
                    node.id = value.toString();
                writer_.writeAttribute(name, value.toString());
            } else {
                ++leftOut_;
            }
        }
    }

    void writeHref(QStringView value, const ElementRule &rule, Node &node)
    {
        // node.reference is what lets drawnWithinLimits follow the link; a link to an own part
        // written without it would go uncounted.
        if (rule.href == Href::OwnPart && OwnPartReference(value)) {
            node.reference = ReferencedId(value);
            writer_.writeAttribute(kXlinkNamespace, QStringLiteral("href"), value.trimmed().toString());
            return;
        }
        if (rule.href == Href::DataPicture) {
            const QByteArray uri = EmbeddedPicture(value);
            if (!uri.isEmpty()) {
                writer_.writeAttribute(kXlinkNamespace, QStringLiteral("href"), QString::fromLatin1(uri));
                return;
            }
        }
        ++leftOut_; // a file, the network, another document, or an unfit picture
    }

    // The data: URI rewritten in plain form, when it holds a picture that may
    // stay; empty otherwise.
    QByteArray EmbeddedPicture(QStringView value)
    {
        const QStringView uri = value.trimmed();
        const qsizetype comma = uri.indexOf(u',');
        if (!uri.startsWith(u"data:", Qt::CaseInsensitive) || comma < 0 ||
            !uri.left(comma).endsWith(u";base64", Qt::CaseInsensitive))
            return {};
        QByteArray base64 = uri.mid(comma + 1).toLatin1();
        // Line breaks and blanks are usual in long base64 attributes but would make the strict
        // decoding below fail.
        base64.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
        const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return {};
        const QByteArray &bytes = decoded.decoded;
        const PictureHeader header = ReadPictureHeader(bytes);
        // The type is taken from the bytes, whatever the URI claims: a PNG labelled image/jpeg
        // comes out as image/png.
        const char *mime = MimeOf(header.format);
        if (!mime || !header.readable || header.size.width() > kPictureSideLimit ||
            header.size.height() > kPictureSideLimit ||
            qint64(header.size.width()) * header.size.height() > kPicturePixelLimit)
            return {};
        if ((header.format == PictureFormat::Jpeg && !JpegComplete(bytes)) ||
            (header.format == PictureFormat::Gif && !GifFirstFrameComplete(bytes)))
            return {};
        // The renderer decodes it at its full size, and keeps it.
        const qint64 cost = RasterDecodeCost(header, header.size);
        // Costs add up over the document. With a budget of 100 and 70 spent, a picture costing 40
        // is refused and leaves 70, so a later one costing 30 still fits. A negative cost is
        // refused as well.
        if (cost < 0 || embeddedCost_ + cost > budget_)
            return {};
        embeddedCost_ += cost;
        return QByteArray("data:") + mime + ";base64," + bytes.toBase64();
    }

    void endElement()
    {
        if (open_.isEmpty())
            return;
        const Open element = open_.takeLast();
        // A style sheet is judged only when whole, since text can arrive in pieces, as when an XML
        // comment splits it, and a url( cut in two would pass a check made piece by piece. A
        // refused sheet leaves an empty style element.
        if (element.styleSheet && !element.text.isEmpty()) {
            if (element.text.size() <= kSvgStyleSheetLimit && SafeValue(element.text))
                writer_.writeCharacters(element.text);
            else
                ++leftOut_;
        }
        writer_.writeEndElement();
    }

    void characters(QStringView text)
    {
        // Only the innermost open element decides, so text directly inside a g or svg is dropped,
        // without being counted.
        if (open_.isEmpty() || !open_.last().keepsText)
            return;
        if (open_.last().styleSheet) {
            // The test precedes the append, so the text may pass the limit once and then stops
            // growing; endElement sees that it is too long and drops it.
            if (open_.last().text.size() <= kSvgStyleSheetLimit)
                open_.last().text += text;
            return;
        }
        writer_.writeCharacters(text.toString());
    }

    // How many elements drawing the document draws, and how deep it goes,
    // each reference followed; false for a loop or when over the limits.
    bool drawnWithinLimits() const
    {
        QHash<QString, int> byId;
        // The first element of an id is the one a reference finds.
        for (int i = int(nodes_.size()) - 1; i >= 0; --i) {
            // Insert replaces an earlier entry, hence the backward loop: with the same id at 3 and
            // 7, 7 goes in first and 3 replaces it.
            if (!nodes_[i].id.isEmpty())
                byId.insert(nodes_[i].id, i);
        }
        const auto edges = [&](int n) {
            QVector<int> to = nodes_[n].children;
            if (!nodes_[n].reference.isEmpty()) {
                const auto found = byId.constFind(nodes_[n].reference);
                if (found != byId.constEnd())
                    to.append(*found);
            }
            return to;
        };
        // Open means on the current path, so meeting it again is a loop; Done means the totals are
        // final and are reused, so a group used many times is walked once.
        enum State : char { Unseen, Open, Done };
        QVector<State> state(nodes_.size(), Unseen);
        QVector<qint64> drawn(nodes_.size(), 0);
        QVector<int> depth(nodes_.size(), 0);
        struct Frame {
            int node;
            QVector<int> to;
            int next = 0;
        };
        QVector<Frame> stack;
        stack.append({0, edges(0)});
        state[0] = Open;
        while (!stack.isEmpty()) {
            Frame &top = stack.last();
            if (top.next < top.to.size()) {
                // The position is advanced before the append below, which may move the frames and
                // leave top dangling; the continue makes the loop fetch it afresh.
                const int child = top.to[top.next++];
                if (state[child] == Open)
                    return false; // drawn inside itself
                if (state[child] == Unseen) {
                    state[child] = Open;
                    stack.append({child, edges(child)});
                }
                continue;
            }
            // Reached when each child is Done. A group of 10 shapes totals 11 and a use of it 12,
            // so a root holding that group and two such uses totals 1 + 11 + 12 + 12 = 36, with
            // depth 4.
            qint64 total = 1;
            int deepest = 0;
            for (const int child : top.to) {
                // Capped at one over the limit: chained uses can double the total at each level,
                // which would overflow, and the capped value still fails the test below.
                total = std::min(total + drawn[child], kSvgDrawnLimit + 1);
                deepest = std::max(deepest, depth[child]);
            }
            drawn[top.node] = total;
            depth[top.node] = deepest + 1;
            state[top.node] = Done;
            if (total > kSvgDrawnLimit || depth[top.node] > kSvgDepthLimit)
                return false;
            stack.removeLast();
        }
        return true;
    }

    struct Open {
        int node;
        bool keepsText;
        bool styleSheet;
        QString text; // a style sheet's, kept until it is whole
    };

    qint64 budget_;
    qint64 embeddedCost_ = 0;
    // Declared before writer_, since members are built in this order and writer_ is given its
    // address.
    QByteArray out_;
    QXmlStreamWriter writer_;
    QVector<Node> nodes_;
    QVector<Open> open_;
    int leftOut_ = 0;
    PictureProblem problem_ = PictureProblem::None;
};

} // namespace

SanitizedSvg SanitizeSvg(const QByteArray &svg, qint64 embeddedBudget)
{
    Sanitizer sanitizer(embeddedBudget);
    return sanitizer.run(svg);
}

QByteArray InflateSvgz(const QByteArray &data, qint64 limit)
{
    if (!data.startsWith("\x1F\x8B"))
        return {};
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return {};
    QByteArray out;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    constexpr qsizetype kChunk = 64 * 1024;
    int status = Z_OK;
    while (status == Z_OK) {
        const qsizetype done = out.size();
        // Checked before growing, so the output passes the limit by at most one chunk before
        // giving up. With a limit of 100,000 the passes may reach 65,536 and 131,072, and the
        // third is refused.
        if (done > limit) {
            inflateEnd(&stream);
            return {};
        }
        out.resize(done + kChunk);
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + done);
        stream.avail_out = uInt(kChunk);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(done + kChunk - qsizetype(stream.avail_out));
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break; // cut short
    }
    inflateEnd(&stream);
    // Data cut short or damaged does not reach Z_STREAM_END and yields nothing, not a partial
    // document; the size is tested again for a stream that ended within its last chunk.
    if (status != Z_STREAM_END || out.size() > limit)
        return {};
    return out;
}

} // namespace pryx
