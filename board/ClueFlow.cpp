// Placeholder bodies so the board links until the clue flow lands here.
#include "board/frmMain.h"

void frmMain::ShowAnswerText(int) {}
void frmMain::ShowQuestionText(int) {}
void frmMain::vseQuestion_MouseDown(int, int, int) {}
void frmMain::vseTV_Click() {}
void frmMain::tmrQuestion_Timer() {}
