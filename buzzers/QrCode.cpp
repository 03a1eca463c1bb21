/*
 * Turns text into a small greyscale image with libqrencode and enlarges such an image in a
 * separate step, so one code can be scaled again for another size.
 */
#include "buzzers/QrCode.h"

#include <qrencode.h>

#include <memory>

namespace pryx::buzzers {

namespace {

constexpr int kQuietZone = 4;

struct FreeCode {
    void operator()(QRcode *code) const { QRcode_free(code); }
};

} // namespace

QImage QrCodeImage(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.isEmpty())
        return {};
    // Level M: a code still reads with a few modules lost to glare on a TV.
    std::unique_ptr<QRcode, FreeCode> code(QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M));
    if (!code || code->width <= 0)
        return {};
    const int modules = code->width;
    const int side = modules + 2 * kQuietZone;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < modules; ++y) {
        // QImage may pad its rows while code->data is packed, so each row's start is asked for.
        uchar *line = image.scanLine(y + kQuietZone);
        for (int x = 0; x < modules; ++x)
            if (code->data[y * modules + x] & 1) // bit 0: a dark module
                line[x + kQuietZone] = 0;
    }
    return image;
}

QImage ScaledQrCode(const QImage &code, int side)
{
    if (code.isNull() || code.width() <= 0)
        return {};
    // A 33-pixel code with side 200 gets factor 6 and becomes 198 pixels wide; side 20 still gives
    // factor 1.
    const int factor = qMax(1, side / code.width());
    return code.scaled(code.width() * factor, code.height() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace pryx::buzzers
