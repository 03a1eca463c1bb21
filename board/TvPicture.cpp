// A clue's picture on the TV: decoded once when the clue opens, on the
// picture worker (or ahead, while the round waits for a cell), shown with
// the answer (and during the zoom that brings it, from the frame after it
// is ready), dropped when the reply is shown or the clue closes.
#include "board/TvPicture.h"

#include "board/frmMain.h"
#include "core/rules/PlayRules.h"
#include "game/CluePictureService.h"
#include "game/CluePictures.h"
#include "game/GameContext.h"
#include "game/Pictures.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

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

namespace {

// The board's picture worker, made with the picture view (gone while the
// board is being taken down).
pryx::CluePictureService *Pictures(const QObject &board)
{
    return board.findChild<pryx::CluePictureService *>(QString(), Qt::FindDirectChildrenOnly);
}

// The box the picture is shown in on the full TV, below a header that ends
// at headerBottom (0: no header). A window too small to lay out, such as a
// minimised one, still gets a picture to show when it grows again.
QSize PictureBound(const QSize &tv, int headerBottom)
{
    const double share = tv.height() > 0 ? double(headerBottom) / tv.height() : 0;
    return pryx::LayOutPictureClue(tv, share).picture.size().expandedTo(QSize(64, 64));
}

} // namespace

void frmMain::BuildCluePicture()
{
    picClue = new pryx::TvPictureView(vseTV);
    picClue->lower(); // under the clue header, the team labels and the buzzer strip
    new pryx::CluePictureService(this);
    // Every step of a zoom or a turn resizes the TV: the picture and the
    // text box follow it.
    connect(vseTV, &pryx::CaptionPanel::realignFrame, this, [this] { PlaceCluePicture(); });
    // A round's pictures are decoded ahead once the board stands, each at
    // the size its clue shows it (as OpenCluePicture measures it), while the
    // host picks a cell. The clue header's labels are only measured: they
    // are hidden until a clue shows them.
    const auto decodeAhead = [this] {
        DropCluePicture();
        QTimer::singleShot(0, this, [this] {
            if (BoardClosed() || lblCategory->isVisible())
                return;
            const pryx::GameSession &session = Session();
            const int round = session.round();
            QList<pryx::CluePictureRequest> requests;
            const QString setPath = session.setPath();
            if (round == 3) {
                const QString value = session.book().picture(round, rules::kFinalCell);
                if (!value.isEmpty())
                    requests.append({setPath, value, PictureBound(size(), 0)});
            }
            for (int cell = 0; round < 3 && cell < rules::kCellCount; ++cell) {
                if (!CellInPlay(cell))
                    continue;
                const QString value = session.book().picture(round, cell);
                if (value.isEmpty())
                    continue;
                PrepareClueHeader(cell, false, size());
                const int header = qRound(0.05 * height()) + qMax(lblCategory->height(), lblValue->height());
                requests.append({setPath, value, PictureBound(size(), header)});
            }
            if (pryx::CluePictureService *pictures = Pictures(*this))
                pictures->prefetch(requests);
        });
    };
    connect(&context_.session, &pryx::GameSession::roundBegun, this, decodeAhead);
    connect(&context_.session, &pryx::GameSession::gameBegun, this, decodeAhead);
}

bool frmMain::CluePictureShown() const
{
    return cluePictureShown_;
}

// The clue's answer stands on the TV: after its zoom or turn, or (the final)
// while its thinking music plays.
bool frmMain::AnswerOnTv() const
{
    if (Tv().step == pryx::TvStep::Answer)
        return true;
    for (const pryx::Step &step : Session().pendingSteps())
        if (step.kind == pryx::StepKind::ThinkingMusic)
            return true;
    return false;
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
    int header = 0;
    if (Clue.cell >= 0 && SH > 0) {
        PrepareClueHeader(Clue.cell, Clue.dailyDouble, size());
        header = qRound(0.05 * SH) + qMax(lblCategory->height(), lblValue->height());
    }
    pictureHeaderShare_ = SH > 0 ? header / SH : 0;
    // Decoded on the picture worker, no larger than it is shown on the full
    // TV: the zoom does not wait for it, and the picture joins the TV's
    // frames once it is there. Until then its place is kept above the text.
    pryx::CluePictureService *pictures = Pictures(*this);
    if (!pictures)
        return;
    pictures->open({Session().setPath(), value, PictureBound(size(), header)},
                   [this, Clue, value](const pryx::DecodedCluePicture &picture) {
                       if (picture.ok()) {
                           picClue->setImage(picture.image);
                           return;
                       }
                       context_.session.reportPictureProblem(
                           pryx::CluePictureProblemMessage(Clue, value, picture.problem));
                       // The answer already stands below the picture's
                       // place: it takes the whole TV again.
                       const bool answerShown = cluePictureShown_ && AnswerOnTv();
                       DropCluePicture();
                       if (!answerShown)
                           return;
                       CramIntoTV(Session().clue().answer);
                       vseTV->repaintNow();
                   });
}

void frmMain::ShowCluePicture()
{
    // The picture, or its place while it is being decoded.
    const pryx::CluePictureService *pictures = Pictures(*this);
    const bool coming = pictures && pictures->waiting();
    if (cluePictureShown_ || (picClue->image().isNull() && !coming))
        return;
    cluePictureShown_ = true;
    PlaceCluePicture();
    picClue->show();
}

void frmMain::DropCluePicture()
{
    if (pryx::CluePictureService *pictures = Pictures(*this))
        pictures->drop();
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
