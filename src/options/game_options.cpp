#include "options/game_options.hpp"

#include "core/platform/log.hpp"
#include "core/store/settings_store.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace options {

namespace {

// Options out of their range read as the default, never as the nearest end:
// a hand-edited or damaged value is not what the player chose.
int readInt(const core::SettingsStore& store, const keys::IntKey& key, core::Log& log) {
    // A missing key is the normal state of a fresh store, so it gets the default without a
    // warning.
    if (!store.hasKey(key.name)) return key.defaultValue;
    // A value of another type reads as whichever default is asked for.
    const int stored = store.getInt(key.name, 0);
    // Asking twice with different defaults exposes a wrong type: a stored 40 answers 40 both
    // times, while a text value answers 0 and then 1. One read could not tell that from a real 0.
    const bool wrongType = stored != store.getInt(key.name, 1);
    if (!wrongType && stored >= key.lowest && stored <= key.highest) return stored;
    log.warningf("option {} is not a whole number from {} to {}; using {}", key.name, key.lowest, key.highest,
                 key.defaultValue);
    return key.defaultValue;
}

bool readFlag(const core::SettingsStore& store, const keys::IntKey& key, core::Log& log) {
    return readInt(store, key, log) == 1;
}

void readBindings(const core::SettingsStore& store, Device device, Bindings& out, core::Log& log) {
    auto& table = device == Device::Keyboard ? out.keys : out.pads;
    table = Bindings::defaults(device);
    std::array<bool, static_cast<size_t>(core::Key::Count)> taken{};
    // Stored bindings first, then the defaults of the actions that had none or a bad one.
    std::array<bool, kActionCount> settled{};
    for (size_t i = 0; i < kActionCount; ++i) {
        const std::string name = bindingKey(kActions[i], device);
        if (!store.hasKey(name)) continue;
        const int stored = store.getInt(name, -1);
        const auto key = static_cast<core::Key>(stored);
        const bool known = stored >= 0 && stored < static_cast<int>(core::Key::Count);
        // None is a choice, not a gap: it settles the action but is not marked as taken, so
        // several actions can be unbound at once.
        if (known && key == core::Key::None) {
            table[i] = core::Key::None;
            settled[i] = true;
        } else if (known && bindable(key, device) && !taken[static_cast<size_t>(key)]) {
            // The first action in kActions order keeps a key that was stored twice. The later one
            // is left unsettled, with its default still in the table for the second pass.
            table[i] = key;
            taken[static_cast<size_t>(key)] = true;
            settled[i] = true;
        } else {
            log.warningf("option {} holds {}, which cannot be bound there; using the default", name, stored);
        }
    }
    for (size_t i = 0; i < kActionCount; ++i) {
        if (settled[i]) continue;
        const core::Key fallback = table[i];
        // A default may already belong to another action. If one action was stored on the key that
        // a second, unstored action has by default, the second ends up with None rather than
        // sharing it.
        table[i] = taken[static_cast<size_t>(fallback)] ? core::Key::None : fallback;
        taken[static_cast<size_t>(table[i])] = table[i] != core::Key::None;
    }
}

void writeBindings(core::SettingsStore& store, Device device, const Bindings& bindings) {
    // Unbound actions are written too, as the number of None, so the next load sees a choice and
    // does not bring the default back.
    for (const ActionInfo& a : kActions)
        store.setInt(bindingKey(a, device), static_cast<int>(bindings.bound(a.action, device)));
}

}  // namespace

std::string bindingKey(const ActionInfo& action, Device device) {
    return fmt::format("options.{}.{}", device == Device::Keyboard ? "key" : "pad", action.storeName);
}

GameOptions loadOptions(const core::SettingsStore& store, core::Log& log) {
    if (const int version = store.getInt(Version.name, kOptionsVersion); version > kOptionsVersion)
        log.warningf("options were written by a newer game (version {}); unknown values read as defaults", version);
    GameOptions o;
    o.masterVolume = readInt(store, MasterVolume, log);
    o.musicVolume = readInt(store, MusicVolume, log);
    o.effectsVolume = readInt(store, EffectsVolume, log);
    o.muted = readFlag(store, Muted, log);
    o.tiltSensitivity = readInt(store, TiltSensitivity, log);
    o.deadZone = readInt(store, DeadZone, log);
    o.fullscreen = readFlag(store, Fullscreen, log);
    o.vsync = readFlag(store, Vsync, log);
    o.uiScale = readInt(store, UiScale, log);
    o.screenShake = readFlag(store, ScreenShake, log);
    o.reducedFlashing = readFlag(store, ReducedFlashing, log);
    o.pauseOnFocusLoss = readFlag(store, PauseOnFocusLoss, log);
    o.muteOnFocusLoss = readFlag(store, MuteOnFocusLoss, log);
    o.rumble = readFlag(store, Rumble, log);
    const WindowPlace place{readInt(store, WindowX, log), readInt(store, WindowY, log),
                            readInt(store, WindowWidth, log), readInt(store, WindowHeight, log)};
    if (place.width > 0 && place.height > 0) o.window = place;
    readBindings(store, Device::Keyboard, o.bindings, log);
    readBindings(store, Device::Gamepad, o.bindings, log);
    return o;
}

void saveOptions(core::SettingsStore& store, const GameOptions& o) {
    auto scope = store.transaction();
    if (store.getInt(Version.name, 0) < kOptionsVersion) keys::setInt(store, Version, kOptionsVersion);
    keys::setInt(store, MasterVolume, o.masterVolume);
    keys::setInt(store, MusicVolume, o.musicVolume);
    keys::setInt(store, EffectsVolume, o.effectsVolume);
    keys::setInt(store, Muted, o.muted);
    keys::setInt(store, TiltSensitivity, o.tiltSensitivity);
    keys::setInt(store, DeadZone, o.deadZone);
    keys::setInt(store, Fullscreen, o.fullscreen);
    keys::setInt(store, Vsync, o.vsync);
    keys::setInt(store, UiScale, o.uiScale);
    keys::setInt(store, ScreenShake, o.screenShake);
    keys::setInt(store, ReducedFlashing, o.reducedFlashing);
    keys::setInt(store, PauseOnFocusLoss, o.pauseOnFocusLoss);
    keys::setInt(store, MuteOnFocusLoss, o.muteOnFocusLoss);
    keys::setInt(store, Rumble, o.rumble);
    const WindowPlace place = o.window.value_or(WindowPlace{});
    keys::setInt(store, WindowX, place.x);
    keys::setInt(store, WindowY, place.y);
    keys::setInt(store, WindowWidth, place.width);
    keys::setInt(store, WindowHeight, place.height);
    writeBindings(store, Device::Keyboard, o.bindings);
    writeBindings(store, Device::Gamepad, o.bindings);
    scope.commit();
}

void resetOptions(core::SettingsStore& store) {
    const int version = std::max(store.getInt(Version.name, kOptionsVersion), kOptionsVersion);
    // saveOptions opens and commits a transaction of its own inside this one, so the store has to
    // accept nesting.
    auto scope = store.transaction();
    saveOptions(store, GameOptions{});
    keys::setInt(store, Version, version);
    // The steering layout is an option too, though the menus keep it in the save.
    keys::setInt(store, keys::Control, keys::Control.defaultValue);
    scope.commit();
}

}  // namespace options
