#pragma once
// The player's options, kept in the settings store under keys of their own
// (the "options." family, apart from the game's save format). Each is read
// with its default and checked against its range: a missing, damaged, wrongly
// typed or out-of-range value reads as the default. Percentages are stored
// as whole numbers.
#include "options/bindings.hpp"
#include "persistence/keys.hpp"

#include <array>
#include <optional>

namespace core {
class Log;
class SettingsStore;
}  // namespace core

namespace options {

// Raised when a stored option changes meaning; a store written by a newer
// game keeps its number, and values this game does not know read as defaults.
inline constexpr int kOptionsVersion = 1;

inline constexpr keys::IntKey Version{"options.version", kOptionsVersion, 1, INT_MAX};
inline constexpr keys::IntKey MasterVolume{"options.masterVolume", 100, 0, 100};
inline constexpr keys::IntKey MusicVolume{"options.musicVolume", 100, 0, 100};
inline constexpr keys::IntKey EffectsVolume{"options.effectsVolume", 100, 0, 100};
inline constexpr keys::IntKey Muted{"options.muted", 0, 0, 1};
inline constexpr keys::IntKey TiltSensitivity{"options.tiltSensitivity", 100, 25, 300};
inline constexpr keys::IntKey DeadZone{"options.deadZone", 15, 0, 50};
inline constexpr keys::IntKey Fullscreen{"options.fullscreen", 0, 0, 1};
inline constexpr keys::IntKey Vsync{"options.vsync", 1, 0, 1};
inline constexpr keys::IntKey UiScale{"options.uiScale", 100, 75, 150};
inline constexpr keys::IntKey ScreenShake{"options.screenShake", 1, 0, 1};
inline constexpr keys::IntKey ReducedFlashing{"options.reducedFlashing", 0, 0, 1};
inline constexpr keys::IntKey PauseOnFocusLoss{"options.pauseOnFocusLoss", 1, 0, 1};
inline constexpr keys::IntKey MuteOnFocusLoss{"options.muteOnFocusLoss", 1, 0, 1};
inline constexpr keys::IntKey Rumble{"options.rumble", 1, 0, 1};
// The windowed size and place; a width of 0 means none chosen yet.
inline constexpr keys::IntKey WindowWidth{"options.windowWidth", 0, 0, 16384};
inline constexpr keys::IntKey WindowHeight{"options.windowHeight", 0, 0, 16384};
inline constexpr keys::IntKey WindowX{"options.windowX", 0, -32768, 32767};
inline constexpr keys::IntKey WindowY{"options.windowY", 0, -32768, 32767};

inline constexpr std::array kOptionKeys{Version,     MasterVolume,    MusicVolume,      EffectsVolume, Muted,
                                        TiltSensitivity, DeadZone,    Fullscreen,       Vsync,         UiScale,
                                        ScreenShake, ReducedFlashing, PauseOnFocusLoss, MuteOnFocusLoss,
                                        Rumble,      WindowWidth,     WindowHeight,     WindowX,       WindowY};
// Bindings: "options.key.<action>" and "options.pad.<action>", a key number.
std::string bindingKey(const ActionInfo& action, Device device);

struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
};

struct GameOptions {
    int masterVolume = MasterVolume.defaultValue;
    int musicVolume = MusicVolume.defaultValue;
    int effectsVolume = EffectsVolume.defaultValue;
    bool muted = false;
    int tiltSensitivity = TiltSensitivity.defaultValue;
    int deadZone = DeadZone.defaultValue;
    bool fullscreen = false;
    bool vsync = true;
    int uiScale = UiScale.defaultValue;
    bool screenShake = true;
    bool reducedFlashing = false;
    bool pauseOnFocusLoss = true;
    bool muteOnFocusLoss = true;
    bool rumble = true;
    std::optional<WindowPlace> window;
    Bindings bindings;
};

// Reads every option; each bad value is logged once and reads as its default,
// and of two actions stored on one key the later gets its default (or none).
GameOptions loadOptions(const core::SettingsStore& store, core::Log& log);
// Writes every option in one transaction; a store from a newer game keeps its version.
void saveOptions(core::SettingsStore& store, const GameOptions& options);
// Every option back to its default; progress is left alone.
void resetOptions(core::SettingsStore& store);

}  // namespace options
