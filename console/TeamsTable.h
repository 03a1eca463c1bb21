#pragma once
// The console's teams: each team's name (marked when it buzzed first or sits
// the clue out) and score, "+ value" and "− value" (its team key, also while
// the TV shows a daily double or the final), a wager field with Right and
// Wrong, and a field for a corrected score.
#include <QFrame>

#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pryx {

class GameSession;

class TeamsTable : public QFrame {
    Q_OBJECT
public:
    TeamsTable(GameSession &session, QWidget *parent);

    struct TeamRow {
        QLabel *name = nullptr;
        QLabel *score = nullptr;
        QPushButton *plus = nullptr;
        QPushButton *minus = nullptr;
        QLineEdit *wager = nullptr;
        QPushButton *right = nullptr;
        QPushButton *wrong = nullptr;
        QLineEdit *correction = nullptr;
        QPushButton *set = nullptr;
    };
    std::vector<TeamRow> rows; // index = team - 1

    // One row per team of the game.
    void buildRows();
    void refresh();
    void scaleType(const QFont &base);

signals:
    // Why a typed amount was refused; empty once one is taken.
    void message(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addRow(int team);
    void refreshRow(int team);
    bool commitWager(int team, bool forJudging);
    void commitCorrection(int team);

    GameSession &session_;
    QGridLayout *grid_ = nullptr;
    std::vector<QLabel *> headers_;
    QFont base_;
    int nameWidth_ = 0; // a team's name with its buzzer mark
};

} // namespace pryx
