// SVG pictures, as a set may hold them, through the sanitiser and the
// decoder. Whatever the bytes:
// - what the sanitiser keeps refers only to its own parts ("#id") or holds a
//   PNG, JPEG or GIF as a data: URI; no document type, processing
//   instruction, entity or element outside the kept ones is left;
// - sanitising what it kept gives the same document again;
// - a decoded picture fits the box it was decoded for;
// - nothing outside the bytes is opened: the folder the process stands in
//   holds a picture and a FIFO, and is watched for any open (a FIFO opened
//   would also hang the run, which libFuzzer reports).
// The target works in that folder, where a relative reference would be
// looked for: give it absolute paths (corpus, dictionary), as tools/fuzz.sh does.
#include "FuzzFiles.h"
#include "game/CluePictures.h"
#include "game/SvgSanitizer.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cstdlib>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QSize kBound(64, 48);

int g_watch = -1;

void SetUpScene()
{
    const QString folder = pryx::fuzz::scratch().filePath(QStringLiteral("svg"));
    QDir().mkpath(folder);
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    red.save(folder + QStringLiteral("/secret.png"));
    ::mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe.png")).constData(), 0600);
    QDir::setCurrent(folder); // where a relative reference would be looked for
    g_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    inotify_add_watch(g_watch, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS);
}

bool SomethingOpened()
{
    char buffer[4096];
    return ::read(g_watch, buffer, sizeof buffer) > 0;
}

bool OwnReference(QStringView value)
{
    static const QRegularExpression own(QStringLiteral("^#[A-Za-z_][\\w.:-]*$"));
    static const QRegularExpression data(QStringLiteral("^data:image/(png|jpeg|gif);base64,[A-Za-z0-9+/=]*$"));
    return own.match(value).hasMatch() || data.match(value).hasMatch();
}

bool OnlyLocalUrls(QStringView value)
{
    for (qsizetype at = value.indexOf(u"url(", 0, Qt::CaseInsensitive); at >= 0;
         at = value.indexOf(u"url(", at + 4, Qt::CaseInsensitive)) {
        qsizetype i = at + 4;
        while (i < value.size() && (value[i].isSpace() || value[i] == u'"' || value[i] == u'\''))
            ++i;
        if (i >= value.size() || value[i] != u'#')
            return false;
    }
    return true;
}

// The kept document holds nothing that could name another resource.
void CheckKept(const QByteArray &document)
{
    static const QStringList kept{QStringLiteral("svg"),
                                  QStringLiteral("g"),
                                  QStringLiteral("defs"),
                                  QStringLiteral("switch"),
                                  QStringLiteral("path"),
                                  QStringLiteral("rect"),
                                  QStringLiteral("circle"),
                                  QStringLiteral("ellipse"),
                                  QStringLiteral("line"),
                                  QStringLiteral("polyline"),
                                  QStringLiteral("polygon"),
                                  QStringLiteral("stop"),
                                  QStringLiteral("solidColor"),
                                  QStringLiteral("tbreak"),
                                  QStringLiteral("title"),
                                  QStringLiteral("desc"),
                                  QStringLiteral("text"),
                                  QStringLiteral("tspan"),
                                  QStringLiteral("textArea"),
                                  QStringLiteral("style"),
                                  QStringLiteral("use"),
                                  QStringLiteral("linearGradient"),
                                  QStringLiteral("radialGradient"),
                                  QStringLiteral("image")};
    QXmlStreamReader reader(document);
    QStringList open;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!kept.contains(reader.name()))
                std::abort();
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                if (attribute.name() == QLatin1String("href") ? !OwnReference(attribute.value())
                                                              : !OnlyLocalUrls(attribute.value()))
                    std::abort();
            }
            open << reader.name().toString();
            break;
        case QXmlStreamReader::EndElement:
            open.removeLast();
            break;
        case QXmlStreamReader::Characters:
            // A style sheet imports nothing and fills from nothing outside.
            if (!open.isEmpty() && open.last() == QLatin1String("style") &&
                (reader.text().contains(u'@') || !OnlyLocalUrls(reader.text())))
                std::abort();
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::ProcessingInstruction:
            std::abort();
        default:
            break;
        }
    }
    if (reader.hasError())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    SetUpScene();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray svg(reinterpret_cast<const char *>(data), qsizetype(size));
    const pryx::SanitizedSvg sanitized = pryx::SanitizeSvg(svg, pryx::kDecodeMemoryBudget);
    if (sanitized.ok()) {
        CheckKept(sanitized.document);
        const pryx::SanitizedSvg again = pryx::SanitizeSvg(sanitized.document, pryx::kDecodeMemoryBudget);
        if (!again.ok() || again.document != sanitized.document)
            std::abort();
    }
    const pryx::DecodedCluePicture picture = pryx::DecodeCluePicture(svg, kBound);
    if (picture.ok() &&
        (picture.image.isNull() || picture.image.width() > kBound.width() || picture.image.height() > kBound.height()))
        std::abort();
    if (SomethingOpened())
        std::abort();
    return 0;
}
