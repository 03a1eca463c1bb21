#include "core/session/JournalRecorder.h"

#include "core/session/GameSession.h"
#include "core/session/JournalFormat.h"

namespace pryx {

JournalRecorder::JournalRecorder(GameSession &session, QObject *parent) : QObject(parent), session_(session)
{
    connect(&session, &GameSession::gameBegun, this, [this](bool resumed) {
        // The view settings a game begins with, after the lines that begin it.
        if (resumed)
            emit this->resumed(journal::ResumedLine(session_.snapshot()) + journal::ViewLine(session_.view()));
        else
            emit started(journal::SetLine(session_.setPath(), journal::FileSha256(session_.setPath())) +
                         journal::TeamsLine(session_.teams()) + journal::ViewLine(session_.view()));
    });
    connect(&session, &GameSession::roundBegun, this, [this](int round) {
        std::array<QString, rules::kColumnCount> titles;
        for (int c = 0; c < rules::kColumnCount; ++c)
            titles[size_t(c)] = session_.categoryTitle(c);
        emit recorded(journal::RoundLine(round, titles, session_.cells(), session_.play().DailyDoubleCells,
                                         session_.clearedCells()));
    });
    connect(&session, &GameSession::clueOpened, this,
            [this](const Clue &clue) { emit recorded(journal::ClueLine(clue, session_.clearedCells())); });
    connect(&session, &GameSession::cellChanged, this, [this](int cell, CellState state) {
        emit recorded(journal::CellLine(cell, state, session_.clearedCells()));
    });
    connect(&session, &GameSession::cellOverridden, this, [this](int cell, CellState state) {
        emit recorded(journal::OverrideLine(cell, state, session_.clearedCells()));
    });
    connect(&session, &GameSession::clueClosed, this,
            [this] { emit recorded(journal::ClosedLine(session_.clearedCells())); });
    // Every change of a score, whatever its reason, as the score log's entry
    // (logged already when the change is told).
    connect(&session, &GameSession::scoreChanged, this,
            [this] { emit recorded(journal::ScoreLine(session_.scoreLog().last())); });
    const auto view = [this] { emit recorded(journal::ViewLine(session_.view())); };
    connect(&session, &GameSession::roomViewChanged, this, view);
    connect(&session, &GameSession::fullScreenChanged, this, view);
    connect(&session, &GameSession::gameEnded, this, [this](GameEnd how) {
        switch (how) {
        case GameEnd::Finished:
            emit ended(journal::OverLine(), true);
            return;
        case GameEnd::Quit:
            emit ended(journal::QuitLine(), true);
            return;
        case GameEnd::Abandoned:
            emit ended(QByteArray(), false);
            return;
        }
    });
}

} // namespace pryx
