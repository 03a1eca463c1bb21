/*
 * Picks picture numbers by screen width, builds the paths of two helper libraries and moves those
 * libraries in and out of GameState. Loading stores a library pointer only after its entries are
 * bound, and a null pointer marks the feature as absent. Releasing tests those pointers, so it
 * also works after a failed load or when called twice.
 */
#include "game/Startup.h"

#include "game/GameState.h"
#include "platform/Prompts.h"

namespace pryx {

std::array<int32_t, 4> PictureIdsForScreenWidth(int w)
{
    // Width 640 takes the first set, 641 to 949 the second, 950 and above the third.
    if (w <= 640)
        return {200, 201, 202, 203};
    if (w < 950)
        return {300, 301, 302, 303};
    return {400, 401, 402, 403};
}

QString WithTrailingSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString PictureLibraryPath(const QString &programFolder)
{
    return programFolder + QStringLiteral("libPryxTBmp.so");
}

QString SoundLibraryPath(const QString &programFolder)
{
    return programFolder + QStringLiteral("libPryxTSnd.so");
}

namespace {

template <typename Api> std::unique_ptr<QLibrary> loadModule(const QString &path, Api &api)
{
    auto library = std::make_unique<QLibrary>(path);
    if (!library->load())
        return nullptr;
    // A library that loads but does not bind is given back, so null covers both failures.
    if (!api.bind(*library)) {
        library->unload();
        return nullptr;
    }
    return library;
}

void reportMissing(Prompts &prompts, const QString &path, const QString &without)
{
    prompts.tell(QStringLiteral("Unable to load ") + path + QStringLiteral(". The game will still work, but with no ") +
                 without + QStringLiteral("."));
}

} // namespace

void LoadLibraries(GameState &state, Prompts &prompts)
{
    const QString picturePath = PictureLibraryPath(state.ProgramFolder);
    state.PictureLibrary = loadModule(picturePath, state.Pictures);
    if (!state.PictureLibrary)
        reportMissing(prompts, picturePath, QStringLiteral("graphics"));

    const QString soundPath = SoundLibraryPath(state.ProgramFolder);
    state.SoundLibrary = loadModule(soundPath, state.Sound);
    if (!state.SoundLibrary)
        reportMissing(prompts, soundPath, QStringLiteral("sounds"));
}

void ReleaseLibraries(GameState &state)
{
    if (state.SoundLibrary) {
        // Must run while the library is still loaded; its entries are cleared before the unload.
        state.Sound.PRYX_Shutdown();
        state.Sound.clear();
        state.SoundLibrary->unload();
        state.SoundLibrary.reset();
        state.CurrentSound = 0; // died with the device
    }
    if (state.PictureLibrary) {
        state.Pictures.clear();
        state.PictureLibrary->unload();
        state.PictureLibrary.reset();
    }
}

} // namespace pryx
