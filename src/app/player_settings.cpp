/*
 * Lays the command line over the stored options at start-up and writes the window's place back
 * after the run. The overrides change only the copy handed to the caller, not the store.
 * remembersWindow decides both whether the old place is used and whether run saves the new one, so
 * a size chosen by flags does not replace the player's.
 */
#include "app/player_settings.hpp"

#include "core/platform/log.hpp"
#include "core/store/settings_store.hpp"

namespace app {

options::GameOptions playerOptions(const Options& options, core::SettingsStore& store, core::Log& log) {
    if (options.resetSettings) {
        // Has to come before the load, or this run would still use the old values.
        options::resetOptions(store);
        log.info("options are back to their defaults; progress is kept");
    }
    options::GameOptions player = options::loadOptions(store, log);
    if (options.fullscreen) player.fullscreen = true;
    if (options.windowed) player.fullscreen = false;
    if (options.mute) player.muted = true;
    return player;
}

core::WindowOptions windowOptionsOf(const Options& options, const options::GameOptions& player) {
    core::WindowOptions w;
    w.fullscreen = player.fullscreen;
    w.vsync = player.vsync;
    // Only the flag stops the whole loop in the background; the option pauses a run through its HUD.
    w.pauseOnFocusLoss = options.pauseOnFocusLoss;
    constexpr int kCentred = core::kCentredPosition;
    // An explicit size is tested first, so it also sets the size of captures and benchmarks.
    if (options.windowSize)
        w.placement = core::PixelRect{kCentred, kCentred, options.windowSize->first, options.windowSize->second};
    else if (!remembersWindow(options))
        w.placement = core::PixelRect{kCentred, kCentred, core::kPortraitWidth, core::kPortraitHeight};
    else if (player.window)
        w.placement = core::PixelRect{player.window->x, player.window->y, player.window->width, player.window->height};
    return w;
}

bool remembersWindow(const Options& options) {
    return !options.windowSize && options.capturePath.empty() && !options.bench;
}

void rememberWindow(const core::Window& window, core::SettingsStore& store, core::Log& log) {
    // Fresh from the store: the settings screen may have changed other options since the start.
    options::GameOptions player = options::loadOptions(store, log);
    const core::PixelRect place = window.placement();
    // A window reporting no area leaves the stored place as it was.
    if (place.width > 0 && place.height > 0) player.window = options::WindowPlace{place.x, place.y, place.width, place.height};
    player.fullscreen = window.fullscreen();
    options::saveOptions(store, player);
}

}  // namespace app
