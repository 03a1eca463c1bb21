#pragma once
// A dark plate behind the scores on the TV while a picture with a bright
// border stands there (the daily double's marquee lights), so that the teams
// can read their scores while they decide their wagers.
#include <QWidget>

namespace pryx {

class ScorePlate final : public QWidget {
    Q_OBJECT
public:
    explicit ScorePlate(QWidget *tv);
    // Around these labels' rectangles, with a margin; hidden without any.
    void cover(const QList<QWidget *> &labels);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pryx
