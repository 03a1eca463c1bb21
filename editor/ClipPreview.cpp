#include "editor/ClipPreview.h"

#include "platform/Clock.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoWidget>

namespace pryx {
namespace {

constexpr int kLoadCheckIntervalMs = 250;

// Keeps the checked file open for as long as its player lives: the player
// opens it by its descriptor's name, which, once closed, could name another
// file.
class OpenClipHolder : public QObject {
public:
    OpenClipHolder(OpenedClip clip, QObject *player) : QObject(player), clip_(std::move(clip)) {}

private:
    OpenedClip clip_;
};

} // namespace

ClipPreview::ClipPreview(Clock &clock, QObject *parent) : QObject(parent), clock_(clock), loadCheck_(new QTimer(this))
{
    loadCheck_->setInterval(kLoadCheckIntervalMs);
    connect(loadCheck_, &QTimer::timeout, this, &ClipPreview::checkLoading);
}

ClipPreview::~ClipPreview()
{
    // The window that listens may be half gone by now.
    blockSignals(true);
    finish();
}

void ClipPreview::makePlayer()
{
    player_ = new QMediaPlayer(this);
    output_ = new QAudioOutput(player_);
    player_->setAudioOutput(output_);
    connect(player_, &QMediaPlayer::positionChanged, this, &ClipPreview::onPosition);
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, &ClipPreview::onStatus);
    connect(player_, &QMediaPlayer::durationChanged, this, &ClipPreview::seekToStartWhenPossible);
    connect(player_, &QMediaPlayer::errorOccurred, this, &ClipPreview::onError);
}

void ClipPreview::play(OpenedClip clip, QVideoWidget *screen)
{
    stop();
    if (!clip.ok()) {
        emit failed(clip.problemText());
        emit stopped();
        return;
    }
    part_ = clip.part;
    kind_ = clip.kind;
    const QString path = clip.playerPath();
    makePlayer();
    new OpenClipHolder(std::move(clip), player_);
    playing_ = true;
    loaded_ = false;
    startedMs_ = clock_.nowMilliseconds();
    loadCheck_->start();
    // Until the start is reached the clip plays from its beginning (some
    // formats seek only once their length is known): silently.
    seekPending_ = part_.startMs > 0;
    output_->setMuted(seekPending_);
    player_->setVideoOutput(screen);
    // The player opens the checked file itself, not its name again.
    player_->setSource(QUrl::fromLocalFile(path));
    player_->play();
}

void ClipPreview::stop()
{
    finish();
}

void ClipPreview::seekToStartWhenPossible()
{
    if (!playing_ || !seekPending_)
        return;
    const QMediaPlayer::MediaStatus status = player_->mediaStatus();
    const bool loaded = status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia ||
                        status == QMediaPlayer::BufferingMedia;
    if (!loaded || player_->duration() <= 0)
        return;
    if (!player_->isSeekable())
        return; // it plays on, silently, to its start
    if (player_->duration() <= part_.startMs) {
        giveUp(QStringLiteral("the part to play starts at %1 seconds, after the clip's end (it lasts %2 seconds)")
                   .arg(ClipSecondsText(part_.startMs), ClipSecondsText(player_->duration())));
        return;
    }
    seekPending_ = false;
    player_->setPosition(part_.startMs);
}

void ClipPreview::onPosition(qint64 ms)
{
    if (!playing_)
        return;
    if (seekPending_ && ms < part_.startMs)
        return;
    seekPending_ = false; // sought, or reached by playing on
    if (output_->isMuted() && ms >= part_.startMs)
        output_->setMuted(false);
    if (ms >= part_.stopMs())
        finish();
}

void ClipPreview::onStatus()
{
    if (!playing_)
        return;
    switch (player_->mediaStatus()) {
    case QMediaPlayer::EndOfMedia:
        finish();
        return;
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
        loaded_ = true;
        break;
    default:
        break;
    }
    seekToStartWhenPossible();
}

void ClipPreview::onError()
{
    if (playing_)
        giveUp(ClipProblemText(ClipProblem::Unplayable, kind_));
}

void ClipPreview::checkLoading()
{
    if (!playing_ || loaded_) {
        loadCheck_->stop();
        return;
    }
    if (clock_.nowMilliseconds() - startedMs_ >= kClipLoadLimitMs)
        giveUp(ClipProblemText(ClipProblem::Unplayable, kind_));
}

void ClipPreview::giveUp(const QString &reason)
{
    if (!playing_)
        return;
    emit failed(reason);
    finish();
}

void ClipPreview::finish()
{
    if (!playing_)
        return;
    playing_ = false;
    seekPending_ = false;
    loadCheck_->stop();
    // Away with the player, not stopped: stopping a pipeline the framework
    // could not load waits a second for it. It may be the sender of the
    // signal being handled, so it goes once that is done, heard no more.
    output_->setMuted(true);
    player_->disconnect(this);
    player_->deleteLater();
    player_ = nullptr; // and the file it keeps open with it
    output_ = nullptr;
    emit stopped();
}

} // namespace pryx
