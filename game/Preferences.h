#pragma once
// What the program remembers of the host's choices from one start to the
// next: for now whether the room's scoreboard is shown. The real one keeps
// them in the user's settings; tests keep them in memory or not at all.
#include <optional>

namespace pryx {

class Preferences {
public:
    virtual ~Preferences() = default;
    // Empty until the host has chosen.
    virtual std::optional<bool> roomView() const = 0;
    virtual void setRoomView(bool on) = 0;
};

// In the user's settings file (QSettings, the program's name).
class SettingsPreferences final : public Preferences {
public:
    std::optional<bool> roomView() const override;
    void setRoomView(bool on) override;
};

// Kept for the run only.
class MemoryPreferences final : public Preferences {
public:
    std::optional<bool> roomView() const override { return roomView_; }
    void setRoomView(bool on) override { roomView_ = on; }

private:
    std::optional<bool> roomView_;
};

} // namespace pryx
