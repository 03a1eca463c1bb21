#pragma once
// The small picture beside a clue in the editor, and the decoding behind it:
// a picture is read at a small size and at most once per file version, so a
// huge file never holds the editor up.
#include <QImage>
#include <QString>
#include <QWidget>

namespace pryx {

// The formats a clue's picture may have (GIF shows its first frame).
bool IsCluePictureFormat(const QByteArray &format);

struct Thumbnail {
    QImage image;    // at most kThumbnailSize, aspect kept; null when `problem` is set
    QString problem; // why the file shows no picture (PictureProblemText wording); empty when it does
    bool ok() const { return problem.isEmpty(); }
};

// The largest thumbnail decoded; widgets scale it down to their size.
inline constexpr QSize kThumbnailSize(240, 180);

// The file, decoded small: PNG, JPEG, GIF or SVG as their content says, of
// at most kPictureSizeLimit bytes and with a size the game can decode.
// Remembered per path, size and modification time.
Thumbnail DecodeThumbnail(const QString &path);

// A clue's thumbnail: the picture scaled into the box, an empty frame for a
// clue without one, or a crossed-out frame for one that cannot be shown.
// A click asks for a picture to be chosen.
class ClueThumbnail : public QWidget {
    Q_OBJECT
public:
    enum class State { Empty, Picture, Broken };
    explicit ClueThumbnail(QWidget *parent = nullptr);

    State state() const { return state_; }
    const QImage &image() const { return image_; }
    void showEmpty();
    void showPicture(const QImage &image);
    void showBroken();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    State state_ = State::Empty;
    QImage image_;
};

} // namespace pryx
