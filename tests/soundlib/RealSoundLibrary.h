#pragma once
// Loads the built PryxTSnd the way the game does and binds its exports.
#include "game/SoundApi.h"

#include <QLibrary>
#include <QString>

#ifndef PRYX_SOUND_LIBRARY_PATH
#error "PRYX_SOUND_LIBRARY_PATH must name the built sound library"
#endif

namespace pryxsndtest {

struct RealSoundLibrary {
    QLibrary library{QStringLiteral(PRYX_SOUND_LIBRARY_PATH)};
    pryx::SoundApi api;

    bool load() { return library.load() && api.bind(library); }
    void unload()
    {
        api.clear();
        library.unload();
    }
};

} // namespace pryxsndtest
