#pragma once
#include <QWidget>

namespace pryx { class Game; }

class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(pryx::Game &game, QWidget *parent = nullptr);

private:
    pryx::Game &game_;
};
