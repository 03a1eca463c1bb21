#pragma once
#include <QWidget>

namespace pryx { class Game; }

class frmHowToPlay : public QWidget {
    Q_OBJECT
public:
    explicit frmHowToPlay(pryx::Game &game, QWidget *parent = nullptr);

private:
    pryx::Game &game_;
};
