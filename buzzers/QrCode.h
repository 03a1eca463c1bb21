#pragma once
// The join address as a QR code, made by libqrencode.
#include <QImage>
#include <QString>

namespace pryx::buzzers {

// Black modules on white, one pixel per module with the four-module quiet
// zone around them; a view scales it by whole numbers without smoothing.
// A null image when the text cannot be encoded.
QImage QrCodeImage(const QString &text);

// The largest copy of a code image, scaled by a whole number, that fits a
// square of side pixels (at least one pixel per module).
QImage ScaledQrCode(const QImage &code, int side);

} // namespace pryx::buzzers
