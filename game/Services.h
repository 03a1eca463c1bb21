#pragma once
// The seams every window reaches the platform through: message boxes, the
// clock, pauses, random draws, file dialogs and sound. The application owns
// the real ones; tests hand in scripted ones.
namespace pryx {

class Prompts;
class Clock;
class Sleeper;
class Random;
class FileDialogBackend;
class SoundPlayer;
class JournalStore;
class Preferences;

struct Services {
    Prompts *prompts = nullptr;
    Clock *clock = nullptr;
    Sleeper *sleeper = nullptr;
    Random *random = nullptr;
    FileDialogBackend *dialogs = nullptr;
    // Null: the sound library that start-up loads.
    SoundPlayer *sound = nullptr;
    // Where games are journaled to survive a crash; null: they are not.
    JournalStore *journal = nullptr;
    // What is remembered of the host's choices between starts; null: nothing.
    Preferences *preferences = nullptr;
};

} // namespace pryx
