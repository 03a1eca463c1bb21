// Placeholder body so the board links until the round set-up lands here.
#include "board/frmMain.h"

void frmMain::BeginRound() {}
