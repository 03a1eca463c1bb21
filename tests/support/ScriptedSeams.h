#pragma once
// The five scripted seams a test game runs on: message boxes answered from a
// script, a clock moved by hand, waits that return at once, fixed random
// draws and file dialogs answered from a script.
#include "game/Services.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingSleeper.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/ScriptedRandom.h"

namespace pryxtest {

struct ScriptedSeams {
    explicit ScriptedSeams(QVector<double> draws = {0.0}) : random(std::move(draws)) {}
    ScriptedSeams(const ScriptedSeams &) = delete;
    ScriptedSeams &operator=(const ScriptedSeams &) = delete;

    // All five, for a game to run on.
    pryx::Services services() { return {&prompts, &clock, &sleeper, &random, &dialogs}; }

    pryx::ScriptedPrompts prompts;
    pryx::FakeClock clock;
    pryx::RecordingSleeper sleeper;
    pryx::ScriptedRandom random;
    pryx::ScriptedFileDialogs dialogs;
};

} // namespace pryxtest
