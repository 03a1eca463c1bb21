/*
 * Paints a strip of equal cells, one per team, with the place and team number above the score. The
 * session's signals lead to teamsChanged, which rebuilds the spoken description, refits the type
 * and asks for a repaint; a resize only refits. Painting reads the texts afresh from the session
 * but takes the stored pixel size, so that size must be refitted whenever a text or the widget's
 * size changes.
 */
#include "board/RoomScoreboard.h"

#include "core/rules/PlayRules.h"
#include "core/session/GameSession.h"
#include "core/session/Standings.h"

#include <QFontMetrics>
#include <QPainter>

namespace pryx {

namespace {

constexpr double kLineShare = 0.4;  // each of the two lines of a cell, of the strip's height
constexpr double kCellMargin = 0.9; // a cell's text keeps within this share of its width
const QColor kStrip(0, 0, 60, 235);
const QColor kLeader(255, 215, 0);

QFont ScoreboardFont(int pixelSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // Qt refuses a pixel size of zero or less.
    font.setPixelSize(qMax(1, pixelSize));
    return font;
}

} // namespace

RoomScoreboard::RoomScoreboard(const GameSession &session, QWidget *parent) : QWidget(parent), session_(session)
{
    setObjectName(QStringLiteral("roomScoreboard"));
    setAccessibleName(QStringLiteral("Scoreboard"));
    // Clicks fall through to the board or the TV underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&session, &GameSession::gameBegun, this, &RoomScoreboard::teamsChanged);
    connect(&session, &GameSession::scoreChanged, this, &RoomScoreboard::teamsChanged);
    // The strip can be created in mid-game, so it takes the current standings without waiting for
    // a signal.
    teamsChanged();
}

int RoomScoreboard::placeOf(int team, bool *shared) const
{
    std::array<int32_t, 10> scores{};
    for (int t = 1; t <= 10; ++t)
        scores[size_t(t - 1)] = session_.score(t);
    const QVector<int> places = TeamPlaces(scores, session_.teams());
    if (team < 1 || team > places.size())
        return 0;
    const int place = places[team - 1];
    // shared may be null, and it is left untouched when the result is 0. With places 1, 1, 3 it
    // becomes true for teams 1 and 2.
    if (shared)
        *shared = places.count(place) > 1;
    return place;
}

QString RoomScoreboard::placeLine(int team) const
{
    bool shared = false;
    const int place = placeOf(team, &shared);
    if (place == 0)
        return {};
    return PlaceText(place, shared) + QStringLiteral("  Team ") + QString::number(team);
}

QString RoomScoreboard::scoreLine(int team) const
{
    return rules::ScoreText(session_.score(team));
}

int RoomScoreboard::textPixelSize() const
{
    return pixelSize_;
}

void RoomScoreboard::teamsChanged()
{
    QStringList spoken;
    for (int team = 1; team <= session_.teams(); ++team)
        spoken << placeLine(team) + QStringLiteral(": ") + scoreLine(team);
    setAccessibleDescription(spoken.join(QStringLiteral("; ")));
    // Set before the repaint, which draws in this size.
    pixelSize_ = fittingPixelSize();
    update();
}

void RoomScoreboard::resizeEvent(QResizeEvent *)
{
    pixelSize_ = fittingPixelSize();
}

// As large as the strip allows, and small enough that every team's lines fit
// their cell.
int RoomScoreboard::fittingPixelSize() const
{
    const int teams = session_.teams();
    // With 0, paintEvent stops after the background.
    if (teams <= 0 || width() <= 0 || height() <= 0)
        return 0;
    // A strip 1000 wide with 4 teams gives 225 pixels of text per cell.
    const double cellWidth = kCellMargin * width() / teams;
    int size = qMax(1, int(kLineShare * height()));
    // Steps down from the height's limit, 40 for a strip 100 high, to the first size that fits; 1
    // is accepted unmeasured.
    for (; size > 1; --size) {
        const QFontMetrics metrics(ScoreboardFont(size));
        bool fits = true;
        for (int team = 1; team <= teams && fits; ++team)
            fits = metrics.horizontalAdvance(placeLine(team)) <= cellWidth &&
                   metrics.horizontalAdvance(scoreLine(team)) <= cellWidth;
        if (fits)
            break;
    }
    return size;
}

void RoomScoreboard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kStrip);
    const int teams = session_.teams();
    if (teams <= 0 || pixelSize_ <= 0)
        return;
    painter.setFont(ScoreboardFont(pixelSize_));
    const double cellWidth = double(width()) / teams;
    const int half = height() / 2;
    for (int team = 1; team <= teams; ++team) {
        // Neighbours round the same product, so no gap opens between cells: 1000 pixels for 3
        // teams split at 333 and 667.
        const int left = qRound((team - 1) * cellWidth);
        const int right = qRound(team * cellWidth);
        // Teams sharing first place are all highlighted.
        painter.setPen(placeOf(team, nullptr) == 1 ? kLeader : QColor(Qt::white));
        painter.drawText(QRect(left, 0, right - left, half), Qt::AlignHCenter | Qt::AlignBottom, placeLine(team));
        painter.setPen(Qt::white);
        // The lower half takes the odd pixel: 101 splits into 50 and 51.
        painter.drawText(QRect(left, half, right - left, height() - half), Qt::AlignHCenter | Qt::AlignTop,
                         scoreLine(team));
        if (team > 1) {
            painter.setPen(QColor(255, 255, 255, 90));
            painter.drawLine(left, height() / 8, left, height() - height() / 8);
        }
    }
}

} // namespace pryx
