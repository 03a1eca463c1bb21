#pragma once
// The one way the game plays its sounds: at most one cue loaded at a time,
// a new cue cuts off the previous one, and a waiting cue keeps the windows
// responsive until it has finished.
#include <cstdint>

namespace pryx {

struct GameState;
class Sleeper;

// Plays cue `cue` (101..108) of the sound library. With `wait`, returns once
// the cue has finished and is unloaded, handling window events meanwhile
// (through `sleeper`); handlers that run then may play cues of their own.
// Failures are silent: without a library, or when the cue cannot be loaded,
// nothing plays.
// `cutShort`, when given, is looked at before every status read of the wait:
// once it is true the wait ends there, the cue is unloaded (which stops it)
// just as at its end.
void PlayCue(GameState &state, Sleeper &sleeper, int32_t cue, bool wait, const bool *cutShort = nullptr);

} // namespace pryx
