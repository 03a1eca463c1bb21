#pragma once
#include <QWidget>

namespace pryx { class Game; }

class frmSelect : public QWidget {
    Q_OBJECT
public:
    explicit frmSelect(pryx::Game &game, QWidget *parent = nullptr);

private:
    pryx::Game &game_;
};
