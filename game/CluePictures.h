#pragma once
// A clue's picture, read from the set's folder and decoded for the TV. The
// picture is decoded straight to the size it is shown at, so a camera's
// 4000 x 3000 photograph never needs its full size in memory; what decoding
// takes is weighed from the header first (kDecodeMemoryBudget), and an SVG
// is drawn only from what it holds itself (SvgSanitizer.h). Anything that is
// not a picture the game can show gives a reason instead of an image.
//
// These functions may run on any thread; CluePictureService runs them off
// the game's thread.
#include "core/questionset/CluePicture.h"
#include "game/PictureHeader.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>

namespace pryx {

struct Clue;

struct DecodedCluePicture {
    PictureProblem problem = PictureProblem::NoPicture;
    QImage image;  // when ok(): at most the bound given, in its own proportions
    QSize natural; // the picture's own size (an SVG's as it declares it)
    bool vector = false;
    bool ok() const { return problem == PictureProblem::None; }
};

// Decodes a PNG, JPEG, GIF (its first frame) or SVG from its bytes. A raster
// picture larger than `bound` is decoded scaled down to fit it, keeping its
// aspect ratio; a smaller one keeps its size. An SVG is drawn at the size
// that fits `bound`. Any other format, a header with absurd dimensions, a
// cut-short file or bytes that do not decode give NotAPicture; a picture
// whose decoding would take more than kDecodeMemoryBudget, or an SVG too
// large to draw, gives TooCostly. Once `cancelled` is set the decoding stops
// as soon as it can, with NotAPicture.
DecodedCluePicture DecodeCluePicture(const QByteArray &data, const QSize &bound,
                                     const std::atomic<bool> *cancelled = nullptr);

// ReadCluePicture (the safe resolving and reading), then DecodeCluePicture.
DecodedCluePicture LoadCluePicture(const QString &setFilePath, const QString &value, const QSize &bound,
                                   const std::atomic<bool> *cancelled = nullptr);

// What the host reads when a clue's picture is not shown: which clue, the
// value as the set gives it, and why.
QString CluePictureProblemMessage(const Clue &clue, const QString &value, PictureProblem problem);

} // namespace pryx
