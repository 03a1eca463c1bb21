#pragma once
// A clue's picture, read from the set's folder and decoded for the TV. The
// picture is decoded straight to the size it is shown at, so a camera's
// 4000 x 3000 photograph never needs its full size in memory; anything that
// is not a picture the game can show gives a reason instead of an image.
#include "core/questionset/CluePicture.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace pryx {

struct Clue;

// A picture whose header claims more than this many pixels a side, or more
// than this many pixels in all, is refused before anything is decoded.
inline constexpr int kPictureSideLimit = 16384;
inline constexpr qint64 kPicturePixelLimit = 100'000'000;

struct DecodedCluePicture {
    PictureProblem problem = PictureProblem::NoPicture;
    QImage image; // when ok(): at most the bound given, in its own proportions
    bool ok() const { return problem == PictureProblem::None; }
};

// Decodes a PNG, JPEG, GIF (its first frame) or SVG from its bytes. A raster
// picture larger than `bound` is decoded scaled down to fit it, keeping its
// aspect ratio; a smaller one keeps its size. An SVG is drawn at the size
// that fits `bound`. Any other format, a header with absurd dimensions, a
// cut-short file or bytes that do not decode give NotAPicture.
DecodedCluePicture DecodeCluePicture(const QByteArray &data, const QSize &bound);

// ReadCluePicture (the safe resolving and reading), then DecodeCluePicture.
DecodedCluePicture LoadCluePicture(const QString &setFilePath, const QString &value, const QSize &bound);

// What the host reads when a clue's picture is not shown: which clue, the
// value as the set gives it, and why.
QString CluePictureProblemMessage(const Clue &clue, const QString &value, PictureProblem problem);

} // namespace pryx
