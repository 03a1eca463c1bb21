// A clue's picture on the TV: read and decoded once when the clue opens,
// shown with the answer (and during the zoom that brings it), dropped when
// the reply is shown or the clue closes.
#include "board/TvPicture.h"

#include "board/frmMain.h"
#include "core/rules/PlayRules.h"
#include "game/CluePictures.h"
#include "game/GameContext.h"
#include "game/Pictures.h"

#include <QPaintEvent>
#include <QPainter>

namespace rules = pryx::rules;

namespace pryx {
namespace {

// Shares of the TV's height and width.
constexpr double kHeaderTop = 0.05;     // where the clue header's labels stand
constexpr double kHeaderGap = 0.02;     // between the header and the picture
constexpr double kPictureLowest = 0.40; // the picture starts no lower than this
constexpr double kPictureBottom = 0.57;
constexpr double kTextTop = 0.59;
constexpr double kTextBottom = 0.875; // where a clue's box ends without a picture
constexpr double kSide = 0.10;        // left and right of the picture and the text
// A cell's value fills 80 % of the cell's height; on its way out with a
// picture it keeps to the text box below the picture.
constexpr double kCellFill = 0.8;

} // namespace

double ValueFontShareWithPicture()
{
    return (kTextBottom - kTextTop) / kCellFill;
}

TvPictureLayout LayOutPictureClue(const QSize &tv, double headerShare)
{
    const double w = tv.width();
    const double h = tv.height();
    const double top = qMin(kPictureLowest, qMax(kHeaderTop, headerShare + kHeaderGap));
    const int width = qRound((1 - 2 * kSide) * w);
    const int left = qRound((w - width) / 2);
    const auto box = [&](double from, double to) {
        const int y = qRound(from * h);
        return QRect(left, y, qMax(0, width), qMax(0, qRound(to * h) - y));
    };
    return {box(top, kPictureBottom), box(kTextTop, kTextBottom)};
}

QRect FittedPictureRect(const QSize &picture, const QRect &box)
{
    if (picture.isEmpty() || box.isEmpty())
        return QRect();
    const QSize fitted = picture.scaled(box.size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return QRect(box.x() + (box.width() - fitted.width()) / 2, box.y() + (box.height() - fitted.height()) / 2,
                 fitted.width(), fitted.height());
}

TvPictureView::TvPictureView(QWidget *tv) : QWidget(tv)
{
    setObjectName(QStringLiteral("picClue"));
    setAccessibleName(QStringLiteral("Picture of the clue"));
    // Only the picture is drawn: the TV shows around it, and a click on it
    // is a click on the TV.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    hide();
}

void TvPictureView::setImage(const QImage &image)
{
    image_ = image;
    update();
}

void TvPictureView::paintEvent(QPaintEvent *event)
{
    if (image_.isNull())
        return;
    const QRect target = FittedPictureRect(image_.size(), rect());
    if (!target.intersects(event->rect()))
        return;
    // Scaled while drawn: no copy at each size of the zoom.
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != image_.size());
    painter.drawImage(target, image_);
}

} // namespace pryx

void frmMain::BuildCluePicture()
{
    picClue = new pryx::TvPictureView(vseTV);
    picClue->lower(); // under the clue header, the team labels and the buzzer strip
    // Every step of a zoom or a turn resizes the TV: the picture and the
    // text box follow it.
    connect(vseTV, &pryx::CaptionPanel::realignFrame, this, [this] { PlaceCluePicture(); });
}

bool frmMain::CluePictureShown() const
{
    return cluePictureShown_;
}

void frmMain::OpenCluePicture(const pryx::Clue &Clue)
{
    DropCluePicture();
    const QString value = Clue.media.picture;
    if (value.isEmpty())
        return; // a clue without picture, as every clue of older sets
    // The header's labels as they will stand over the full TV (the final
    // shows none).
    const double SH = height();
    pictureHeaderShare_ = 0;
    if (Clue.cell >= 0 && SH > 0) {
        PrepareClueHeader(Clue.cell, Clue.dailyDouble, size());
        pictureHeaderShare_ = (qRound(0.05 * SH) + qMax(lblCategory->height(), lblValue->height())) / SH;
    }
    // Decoded no larger than the picture is shown on the full TV.
    // (A window too small to lay out, such as a minimised one, still gets a
    // picture to show when it grows again.)
    const QSize bound = pryx::LayOutPictureClue(size(), pictureHeaderShare_).picture.size().expandedTo(QSize(64, 64));
    pryx::DecodedCluePicture picture = pryx::LoadCluePicture(Session().setPath(), value, bound);
    if (!picture.ok()) {
        context_.session.reportPictureProblem(pryx::CluePictureProblemMessage(Clue, value, picture.problem));
        return;
    }
    picClue->setImage(picture.image);
}

void frmMain::ShowCluePicture()
{
    if (picClue->image().isNull() || cluePictureShown_)
        return;
    cluePictureShown_ = true;
    PlaceCluePicture();
    picClue->show();
}

void frmMain::DropCluePicture()
{
    const bool had = !picClue->image().isNull();
    cluePictureShown_ = false;
    picClue->hide();
    picClue->setImage(QImage());
    vseTV->setCaptionArea(QRect());
    pictureHeaderShare_ = 0;
    if (had)
        pryx::ReleaseUnusedPictureMemory();
}

void frmMain::PlaceCluePicture()
{
    if (!cluePictureShown_)
        return;
    const pryx::TvPictureLayout layout = pryx::LayOutPictureClue(vseTV->size(), pictureHeaderShare_);
    picClue->setGeometry(layout.picture);
    vseTV->setCaptionArea(layout.text);
}

void frmMain::PlaceClueHeaderOverPicture()
{
    if (!cluePictureShown_ || height() <= 0)
        return;
    const int bottom = qMax(lblCategory->geometry().bottom(), lblValue->geometry().bottom()) + 1;
    pictureHeaderShare_ = double(bottom) / vseTV->height();
    PlaceCluePicture();
}
