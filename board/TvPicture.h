#pragma once
// A clue's picture on the TV: the picture in the TV's upper part, below the
// clue header (category and value), and the clue's text fitted into the part
// below it. The view lies on the TV and draws nothing but the picture,
// scaled to fit and centred; clicks go through it to the TV.
#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace pryx {

struct TvPictureLayout {
    QRect picture; // the box the picture is fitted into, in the TV
    QRect text;    // the box the clue's text is fitted into and centred in
};

// The parts of a TV of size `tv` when its clue has a picture. headerShare is
// the part of the TV's height, from the top, that the clue header takes
// (0 when no header is shown). The text box is 80 % of the TV's width, like
// every clue's, and ends where the box of a clue without picture ends, above
// the buzzer strip and the room's scoreboard.
TvPictureLayout LayOutPictureClue(const QSize &tv, double headerShare);

// The share of a cell's font size that the value takes on the TV when the
// clue has a picture: the value then grows into the text box alone.
double ValueFontShareWithPicture();

// Where `picture` is drawn inside `box`: as large as fits, in its own
// proportions, centred.
QRect FittedPictureRect(const QSize &picture, const QRect &box);

class TvPictureView : public QWidget {
    Q_OBJECT
public:
    explicit TvPictureView(QWidget *tv);

    const QImage &image() const { return image_; }
    void setImage(const QImage &image); // a null image: nothing to show

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage image_;
};

} // namespace pryx
