#pragma once
// The artwork of the picture library, drawn with Qt at build time.
#include <QImage>
#include <QSize>
#include <QString>

namespace pryxart {

// The cell and TV face: deep blue glass with a soft sheen and a bevelled rim.
QImage DrawScreenBackground(const QSize &size);

// The daily-double face: a sunburst with "DAILY DOUBLE!" in raised gold.
QImage DrawDailyDouble(const QSize &size);

// The final-round face: a spotlit stage with "FINAL Trivolo".
QImage DrawFinalRound(const QSize &size);

// The banner: the program title centred in the top titleRows rows over
// spotlight beams that may be cut at any height; an optional tagline lies
// below the title rows.
QImage DrawBanner(const QSize &size, int titleRows, const QString &tagline);

} // namespace pryxart
