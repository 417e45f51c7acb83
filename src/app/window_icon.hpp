#pragma once
// The game's icon on its window, for taskbars and window switchers; the
// desktop entry's icons are for launchers, which read them before the game runs.
namespace core {
class Assets;
class Log;
class Window;
}  // namespace core

namespace app {

inline constexpr char kWindowIconFile[] = "icon.png";

// A missing or broken picture is one log line and the desktop's default icon.
void showWindowIcon(core::Window& window, const core::Assets& assets, core::Log& log);

}  // namespace app
