#pragma once
// The player's options at start-up, with the command line's say on top, and
// the window's place kept for the next start.
#include "app/options.hpp"
#include "core/platform/window.hpp"
#include "options/game_options.hpp"

namespace core {
class Log;
class SettingsStore;
}  // namespace core

namespace app {

// Resets the options first when asked; --fullscreen, --windowed and --mute win over the store.
options::GameOptions playerOptions(const Options& options, core::SettingsStore& store, core::Log& log);

// The size the flags name; pictures and benchmarks at the design size, so
// they match on every display; else the place remembered, else a fitted one.
core::WindowOptions windowOptionsOf(const Options& options, const options::GameOptions& player);

// Whether the window opened where the player left it (not at a size the flags chose).
bool remembersWindow(const Options& options);

// Keeps the window's size, place and fullscreen state for the next start.
void rememberWindow(const core::Window& window, core::SettingsStore& store, core::Log& log);

}  // namespace app
