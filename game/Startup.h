#pragma once
// The entry routine's steps, each callable on its own so tests can drive them.
#include <QString>
#include <array>
#include <cstdint>

namespace pryx {

struct GameState;
class Prompts;

// The picture set for a primary screen of this many pixels.
std::array<int32_t, 4> PictureIdsForScreenWidth(int widthInPixels);

// The folder with exactly one trailing "/".
QString WithTrailingSeparator(const QString &folder);

QString PictureLibraryPath(const QString &programFolder);
QString SoundLibraryPath(const QString &programFolder);

// Steps 3 and 4: load the picture library, then the sound library, from the
// program folder; each one that fails gives its message and is skipped.
void LoadLibraries(GameState &state, Prompts &prompts);

// Frees both libraries; afterwards sounds and pictures are skipped everywhere.
void ReleaseLibraries(GameState &state);

} // namespace pryx
