#include "game/Pictures.h"

#include "game/GameState.h"
#include "platform/CaptionPanel.h"
#include "platform/PictureBox.h"

#include <QBrush>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pryx {

namespace {

// Holds a window's retained background; a child object, so it dies with the
// window.
class RetainedBackgroundStore : public QObject {
    Q_OBJECT
public:
    explicit RetainedBackgroundStore(QWidget *window) : QObject(window)
    {
        setObjectName(QStringLiteral("pryxRetainedBackground"));
    }
    QImage image;
};

RetainedBackgroundStore *findStore(const QWidget &window)
{
    return window.findChild<RetainedBackgroundStore *>(QString(), Qt::FindDirectChildrenOnly);
}

RetainedBackgroundStore &storeOf(QWidget &window)
{
    if (auto *store = findStore(window))
        return *store;
    return *new RetainedBackgroundStore(&window);
}

// The window shows its retained image as its background brush. The brush's
// colour keeps the window's own background colour for the next clearing.
void showRetained(QWidget &window, const QImage &image, const QColor &clearColor)
{
    QPalette palette = window.palette();
    QBrush brush = image.isNull() ? QBrush(clearColor) : QBrush(image);
    brush.setColor(clearColor);
    palette.setBrush(QPalette::Window, brush);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.update();
}

// W / 2 to the nearest whole number, a tie going to the even one.
int halfWidthRoundedToEven(int width)
{
    const int down = width / 2;
    if (width % 2 == 0)
        return down;
    return down % 2 == 0 ? down : down + 1;
}

void drawColumn(QImage &image, int x, int blue)
{
    if (x < 0 || x >= image.width())
        return;
    auto *row = reinterpret_cast<QRgb *>(image.scanLine(0));
    row[x] = qRgb(0, 0, qMin(blue, 255));
}

// Pictures decoded earlier that some panel still shows. A second request for
// the same picture shares those pixels instead of decoding another
// screen-sized copy; an entry that nobody but this list holds is dropped, so
// it never keeps a picture alive by itself.
class PicturesInUse {
public:
    QImage find(const void *library, int32_t id)
    {
        dropUnused();
        for (const Entry &entry : entries_)
            if (entry.library == library && entry.id == id)
                return entry.image;
        return QImage();
    }
    void add(const void *library, int32_t id, const QImage &image) { entries_.append({library, id, image}); }
    void dropUnused()
    {
        entries_.removeIf([](const Entry &entry) { return entry.image.isDetached(); });
    }

private:
    struct Entry {
        const void *library;
        int32_t id;
        QImage image;
    };
    QVector<Entry> entries_;
};

PicturesInUse &picturesInUse()
{
    static PicturesInUse pictures;
    return pictures;
}

QImage DecodePicture(const GameState &state, int32_t pictureId)
{
    const uint8_t *data = nullptr;
    int32_t size = 0;
    if (state.Pictures.PRYX_GetPicture(pictureId, &data, &size) != 0 || !data || size <= 0)
        return QImage();
    QImage picture;
    if (!picture.loadFromData(data, size))
        return QImage();
    return picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace

QImage FetchPicture(const GameState &state, int32_t pictureId)
{
    if (!state.PictureLibrary || !state.Pictures.PRYX_GetPicture)
        return QImage();
    // The bound function as well as the module: a test's stand-in never
    // shares a real library's pictures.
    const void *library = reinterpret_cast<const void *>(state.Pictures.PRYX_GetPicture);
    QImage picture = picturesInUse().find(library, pictureId);
    if (!picture.isNull())
        return picture;
    picture = DecodePicture(state, pictureId);
    if (!picture.isNull())
        picturesInUse().add(library, pictureId, picture);
    return picture;
}

void ForgetUnusedPictures()
{
    picturesInUse().dropUnused();
}

void ReleaseUnusedPictureMemory()
{
    ForgetUnusedPictures();
    CaptionPanel::forgetUnusedScaledPictures();
#if defined(__GLIBC__)
    // Screen-sized pictures are freed into the heap, which keeps the pages;
    // trimming here returns them without giving every picture a mapping of
    // its own (a fresh mapping, and its page faults, at every stretch).
    malloc_trim(0);
#endif
}

void LoadPictureInto(const GameState &state, PictureBox &box, int32_t pictureId)
{
    const QImage picture = FetchPicture(state, pictureId);
    if (picture.isNull())
        return;
    box.setImage(picture);
}

void PaintGradient(QWidget &window)
{
    const QColor clearColor = window.palette().color(QPalette::Window);
    const int width = window.width();
    const int height = window.height();
    QImage image;
    if (width > 0 && height > 0) {
        image = QImage(width, height, QImage::Format_RGB32);
        image.fill(clearColor);
        const int half = halfWidthRoundedToEven(width);
        if (half > 0) {
            // Every column is one colour: build the top row, then copy it down.
            for (int i = 0; i <= half; ++i) {
                const int c = (i * 256) / half;
                drawColumn(image, i, c);
                drawColumn(image, half + i, 256 - c);
            }
            const auto *top = image.constScanLine(0);
            const qsizetype rowBytes = qsizetype(width) * 4;
            for (int y = 1; y < height; ++y)
                memcpy(image.scanLine(y), top, rowBytes);
        }
    }
    storeOf(window).image = image;
    showRetained(window, image, clearColor);
}

const QImage &RetainedBackground(const QWidget &window)
{
    static const QImage none;
    const auto *store = findStore(window);
    return store ? store->image : none;
}

void PaintOntoBackground(QWidget &window, const std::function<void(QPainter &)> &draw)
{
    auto &store = storeOf(window);
    if (store.image.isNull())
        return;
    const QColor clearColor = window.palette().color(QPalette::Window);
    {
        QPainter painter(&store.image);
        draw(painter);
    }
    showRetained(window, store.image, clearColor);
}

void DrawOntoBackground(QWidget &window, const QPoint &dest, const QImage &source, const QRect &sourceRect)
{
    if (source.isNull())
        return;
    const QRect from = sourceRect.isNull() ? source.rect() : sourceRect;
    PaintOntoBackground(window, [&](QPainter &painter) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(dest, source, from);
    });
}

QImage BackgroundRegion(const QWidget &window, const QRect &rect)
{
    if (rect.isEmpty())
        return QImage();
    QImage piece(rect.size(), QImage::Format_RGB32);
    piece.fill(Qt::black);
    const QImage &background = RetainedBackground(window);
    if (!background.isNull()) {
        QPainter painter(&piece);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), background, rect);
    }
    return piece;
}

} // namespace pryx

#include "Pictures.moc"
