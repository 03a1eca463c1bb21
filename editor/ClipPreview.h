#pragma once
// The editor's preview of a clue's clip: plays the part of the clip that the
// board will play (from its start to its end, at most a minute), audio to
// the sound output and video into a small screen. It never waits: a clip
// that does not play, or has not loaded within kClipLoadLimitMs on the
// clock, reports why and stops.
#include "core/questionset/ClueClip.h"

#include <QObject>
#include <QString>

#include <memory>

class QAudioOutput;
class QMediaPlayer;
class QTimer;
class QVideoWidget;

namespace pryx {

class Clock;

// The longest a clip may take to load before the preview gives it up (the
// media framework does not always report a file it cannot read).
inline constexpr qint64 kClipLoadLimitMs = 10'000;

class ClipPreview : public QObject {
    Q_OBJECT
public:
    ClipPreview(Clock &clock, QObject *parent = nullptr);
    ~ClipPreview() override;

    // Plays `clip` (opened and checked: OpenClueClip, OpenChosenClip) from
    // its part's start; a video shows on `screen`. Any preview playing stops
    // first. The file stays open for as long as its player lives.
    void play(OpenedClip clip, QVideoWidget *screen);
    // Stops the preview, if one plays.
    void stop();

    bool isPlaying() const { return playing_; }
    // The part that plays, and where playing stops (ClipPart::stopMs).
    const ClipPart &part() const { return part_; }
    // The player while a preview plays; null otherwise (each preview gets a
    // fresh one: stopping one the framework could not load would hold the
    // window up for a second).
    QMediaPlayer *player() const { return player_; }

signals:
    // A preview stopped: by stop(), at its part's end, at the clip's end or
    // because it cannot be played (failed() said why just before).
    void stopped();
    // Why the clip does not play ("the sound does not play: ...").
    void failed(const QString &reason);

private:
    void makePlayer();
    void seekToStartWhenPossible();
    void onPosition(qint64 ms);
    void onStatus();
    void onError();
    void checkLoading();
    void giveUp(const QString &reason);
    void finish();

    Clock &clock_;
    QTimer *loadCheck_ = nullptr;
    QMediaPlayer *player_ = nullptr;
    QAudioOutput *output_ = nullptr;
    ClipPart part_;
    ClipKind kind_ = ClipKind::Audio;
    bool playing_ = false;
    bool loaded_ = false;
    bool seekPending_ = false; // the start is still to be reached
    qint64 startedMs_ = 0;
};

} // namespace pryx
