#pragma once
#include <QString>
#include <QWidget>

namespace pryx { class Game; }

class frmEditor : public QWidget {
    Q_OBJECT
public:
    explicit frmEditor(pryx::Game &game, QWidget *parent = nullptr);

    // Full path of the set to open when the window is first shown; empty
    // starts a new set. The selection window sets it before showing us.
    QString FileToLoad;

private:
    pryx::Game &game_;
};
