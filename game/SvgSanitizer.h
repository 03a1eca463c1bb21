#pragma once
// An SVG picture rewritten from what the game lets it keep, before the
// renderer sees it: shapes, text, gradients, and references between its own
// parts ("#id"). Everything that could make the renderer open something else
// is left out: references to files or the network (image, use, gradients,
// CSS url() and @import, style-sheet processing instructions), the document
// type with its entities, XInclude, scripts, animation and foreign content.
// A picture embedded as a data: URI stays when it is a PNG, JPEG or GIF
// whose decoding fits the budget given; the renderer decodes it from the
// document's own bytes. An SVG that is not well-formed, is too large a tree,
// or whose parts would be drawn too many times over (use upon use, or in a
// loop) is refused.
#include "core/questionset/CluePicture.h"

#include <QByteArray>

namespace pryx {

inline constexpr int kSvgElementLimit = 50'000;                      // elements kept
inline constexpr int kSvgDepthLimit = 128;                           // nesting, references followed included
inline constexpr qint64 kSvgDrawnLimit = 200'000;                    // elements drawn, each use counted
inline constexpr qint64 kSvgStyleSheetLimit = 262'144;               // characters of one <style>
inline constexpr qint64 kSvgDocumentLimit = qint64(8) * 1024 * 1024; // bytes kept

struct SanitizedSvg {
    PictureProblem problem = PictureProblem::NotAPicture;
    QByteArray document;     // when ok(): the SVG as kept, UTF-8
    int leftOut = 0;         // elements, attributes and declarations dropped
    qint64 embeddedCost = 0; // what decoding the embedded pictures takes
    bool ok() const { return problem == PictureProblem::None; }
};

// NotAPicture for text that is no well-formed SVG, TooCostly for one too
// large or drawn too often; else the document as kept.
SanitizedSvg SanitizeSvg(const QByteArray &svg, qint64 embeddedBudget);

// A gzip-compressed SVG (".svgz") inflated; empty when the bytes are not
// gzip or would inflate to more than `limit` bytes.
QByteArray InflateSvgz(const QByteArray &data, qint64 limit);

} // namespace pryx
