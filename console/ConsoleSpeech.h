#pragma once
// What a screen reader says at the host console, which speaks for itself
// while it is the window in front: what the TV now shows after a press on
// the miniature board or a click on the TV, a press the session refused,
// and every score change.
#include <QObject>
#include <QString>

class QWidget;

namespace pryx {

class Announcer;
class GameSession;
class MiniBoard;

class ConsoleSpeech : public QObject {
    Q_OBJECT
public:
    ConsoleSpeech(GameSession &session, QWidget &console, MiniBoard &board);

    QString lastPhrase() const;

private:
    void speakTv();

    GameSession &session_;
    Announcer *announcer_ = nullptr;
    QString lastTvWords_;
};

} // namespace pryx
