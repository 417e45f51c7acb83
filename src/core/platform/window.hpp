#pragma once
// The SDL2 window with its OpenGL 3.3 core context. Everything SDL video
// sits here and in sdl_input.cpp.
#include "core/math/math.hpp"
#include "core/platform/window_fit.hpp"

#include <optional>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace core {

class Log;

// The window's class, which a taskbar matches with the desktop entry's StartupWMClass.
inline constexpr char kWindowClass[] = "com.deadmile.game";

// The x and y of a placement that asks for the window to be centred.
inline constexpr int kCentredPosition = 0x2FFF0000;

struct WindowOptions {
    std::string title = "Dead Mile";
    // The windowed size and place; no size: the largest portrait window that
    // fits the display. A place no longer on any display is dropped.
    std::optional<PixelRect> placement;
    bool fullscreen = false;
    bool vsync = true;
    // Stop the game while the window is in the background.
    bool pauseOnFocusLoss = false;
};

class Window {
public:
    // Null with `error` set when SDL or the GL context cannot be had.
    static std::unique_ptr<Window> open(const WindowOptions& options, Log& log, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The drawable size in pixels.
    Vec2 size() const;
    // Drawable pixels per window point (mouse coordinates come in points).
    Vec2 pixelsPerPoint() const;
    void resize(int width, int height, bool fullscreen);
    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen_); }
    bool hasFocus() const { return focused_; }
    bool paused() const { return options_.pauseOnFocusLoss && !focused_; }
    void setVsync(bool on, Log& log);
    // What the driver gave for the last setVsync: whether frames wait for the screen.
    bool vsyncGiven() const { return vsyncGiven_; }
    // The picture taskbars and window switchers show: RGBA rows, top to bottom.
    void setIcon(int width, int height, const std::vector<uint8_t>& rgba);
    // The windowed size and place, kept while fullscreen, for the next start.
    PixelRect placement() const { return windowed_; }
    void swap();

    // Window-level events (focus, F11); true when the event was the window's own.
    bool handleEvent(const SDL_Event& event);
    // Blocks while paused(); false when the user closed the window meanwhile
    // or `stopAsked` says the game should stop.
    bool waitWhilePaused(bool (*stopAsked)() = nullptr);

private:
    Window() = default;
    static PixelRect openingPlacement(const WindowOptions& options, bool& placedByUs);
    void placeWindowed(bool fitted);
    FrameBorders frameBorders();
    void noteWindowedPlacement();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    WindowOptions options_;
    bool fullscreen_ = false;
    bool focused_ = true;
    bool vsyncGiven_ = false;
    PixelRect windowed_;
    // Placed again once framed and after fullscreen; an exact size asked for is left alone.
    bool placedByUs_ = false;
    FrameBorders borders_;
};

// The game takes no typed text, so the input method SDL opens with a window on
// X11 can do without the locale's compose table, which takes ~10 ms to read
// on a UTF-8 locale. While one of these lives, a window opened skips it; a
// player's own compose file is left alone. It works through the environment,
// which is not safe to change beside other threads: make it before they
// start, and let it go once they are joined, so nothing the game starts later
// (a browser) inherits it.
class NoComposeTable {
public:
    NoComposeTable();
    ~NoComposeTable();
    NoComposeTable(const NoComposeTable&) = delete;
    NoComposeTable& operator=(const NoComposeTable&) = delete;

private:
    bool set_ = false;
};

}  // namespace core
