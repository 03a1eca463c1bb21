#pragma once
// The room's scoreboard: a strip along the bottom of the board window, over
// the board and the TV alike, with each team's place, name and score in type
// the back of a room can read. It follows the game model's scores.
#include <QString>
#include <QWidget>

namespace pryx {

class GameSession;

class RoomScoreboard : public QWidget {
    Q_OBJECT
public:
    RoomScoreboard(const GameSession &session, QWidget *parent);

    // One cell's text lines for team 1..teams: "1st  Team 2" and "$ 1,200".
    QString placeLine(int team) const;
    QString scoreLine(int team) const;
    // The pixel size both lines are drawn in now (0 before the first paint).
    int textPixelSize() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void teamsChanged();
    int placeOf(int team, bool *shared) const; // 0 for a team not in the game
    int fittingPixelSize() const;

    const GameSession &session_;
    int pixelSize_ = 0;
};

} // namespace pryx
