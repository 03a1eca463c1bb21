#pragma once
#include <QWidget>

namespace pryx { class Game; }

class frmEditor : public QWidget {
    Q_OBJECT
public:
    explicit frmEditor(pryx::Game &game, QWidget *parent = nullptr);

private:
    pryx::Game &game_;
};
