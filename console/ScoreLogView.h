#pragma once
// The console's score log: every change to a score, newest first, undo and
// redo in italics.
#include <QWidget>

class QLabel;
class QListWidget;

namespace pryx {

class GameSession;
struct ScoreEntry;

class ScoreLogView : public QWidget {
    Q_OBJECT
public:
    ScoreLogView(const GameSession &session, QWidget *parent);

    void addLine(const ScoreEntry &entry);
    // The whole log again (a game begun).
    void fill();

    QLabel *lblLog = nullptr;
    QListWidget *lstLog = nullptr; // newest first

private:
    void NameNewestLine();

    const GameSession &session_;
};

} // namespace pryx
