// Placeholder bodies so the board links until the scoring keys land here.
#include "board/frmMain.h"

#include <QKeyEvent>

bool frmMain::Form_KeyDown(int, int) { return false; }
void frmMain::keyPressEvent(QKeyEvent *event) { QWidget::keyPressEvent(event); }
