// The TV's two animations: growing out of a board panel, and turning from one
// picture to another like a flipping sign.
#include "board/frmMain.h"

#include "board/RoomScoreboard.h"
#include "board/TvPicture.h"
#include "game/GameContext.h"
#include "game/Pictures.h"
#include "platform/Clock.h"
#include "platform/PictureBox.h"

#include <QtMath>
#include <algorithm>

using pryx::CaptionPanel;

// The picture passes through picText, as every picture of the board does;
// without it the TV keeps whatever picText holds.
void frmMain::ShowPictureOnTV(int32_t PictureID)
{
    pryx::LoadPictureInto(context_.state, *picText, PictureID);
    vseTV->setPicture(picText->image());
}

void frmMain::ZoomTV(CaptionPanel &V, int32_t PictureID)
{
    vseTV->hide();
    lblCategory->hide();
    lblValue->hide();
    for (size_t i = 0; i < lblTeam2.size(); ++i) {
        lblTeam2[i]->hide();
        lblScore2[i]->hide();
    }

    const auto cell = std::find(vseQuestion.begin(), vseQuestion.end(), &V);
    double b = 0, L = 0, T = 0;
    if (cell != vseQuestion.end()) {
        const int r = int(cell - vseQuestion.begin()) / 6;
        b = vseQuestions[0]->frameSpacing();
        L = V.x() + vseQuestions[r]->x() - b;
        T = V.y() + vseQuestions[r]->y() - b;
    } else {
        // A title: the TV shows it as it grows (the session has set the TV's
        // step to nothing for the reveal).
        vseTV->setCaption(V.caption());
        b = vseCategories->frameSpacing();
        L = V.x() + vseCategories->x() - b;
        T = V.y() + vseCategories->y() - b;
    }
    double Wd = V.width() + 2 * b;
    double Ht = V.height() + 2 * b;
    const double SW = width();
    const double SH = height();
    const double dL = -L / 5, dT = -T / 5, dW = (SW - Wd) / 5, dH = (SH - Ht) / 5;

    vseTV->moveTo(pryx::RoundedRect(L, T, Wd, Ht));
    ShowPictureOnTV(PictureID);
    vseTV->show();
    vseTV->raise();
    if (roomScoreboard_)
        roomScoreboard_->raise(); // the room's scoreboard stays over the TV
    vseTV->repaintNow();
    // The size only: the TV keeps its own plain face, so the answers that
    // follow a reveal or a daily double are not set bold and slanted. With a
    // clue's picture above it, the value grows into the box below.
    vseTV->setFontSize(V.fontSize() * (CluePictureShown() ? pryx::ValueFontShareWithPicture() : 1.0));

    // The steps are due every 25 ms from the first one on: each pause lasts
    // until the next step is due, so the time a repaint takes does not
    // stretch the cadence. A pause that comes back early (a sleeper that does
    // not wait) sets the pace from that moment.
    constexpr qint64 kStepMs = 25;
    pryx::Clock &clock = *context_.services.clock;
    qint64 due = clock.nowMilliseconds();
    for (int step = 0; step < 5; ++step) {
        L += dL;
        T += dT;
        Wd += dW;
        Ht += dH;
        vseTV->hide();
        if (!vseTV->caption().isEmpty())
            vseTV->setFontSize(vseTV->fontSize() * Wd / (Wd - dW));
        vseTV->moveTo(pryx::RoundedRect(L, T, Wd, Ht));
        vseTV->show();
        vseTV->repaintNow();
        due += kStepMs;
        if (!Pause(int(std::clamp<qint64>(due - clock.nowMilliseconds(), 0, kStepMs))))
            return;
        due = std::min(due, clock.nowMilliseconds());
    }

    // The in-between frames are gone: their memory goes back now, not with
    // the clue.
    pryx::ReleaseUnusedPictureMemory();

    for (int i = 0; i < int(lblTeam2.size()); ++i) {
        const bool inPlay = i < Teams;
        lblTeam2[i]->setVisible(inPlay);
        lblScore2[i]->setVisible(inPlay);
    }
}

void frmMain::RotateTV(int32_t PictureID1, int32_t PictureID2)
{
    const int SW = width();
    const int SH = height();

    ShowPictureOnTV(PictureID1);

    for (int a = 160; a >= 0; a -= 20) {
        const int h = qRound(SH * qSin(qDegreesToRadians(a / 2.0)));
        if (h > 0)
            vseTV->moveTo(QRect(0, (SH - h) / 2, vseTV->width(), h));
        vseTV->repaintNow();
    }

    ShowPictureOnTV(PictureID2);
    for (int a = 20; a <= 180; a += 20) {
        const int w = qRound(SW * qSin(qDegreesToRadians(a / 2.0)));
        vseTV->moveTo(QRect((SW - w) / 2, 0, qMax(1, w), SH));
        vseTV->repaintNow();
    }
}
