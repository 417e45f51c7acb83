#include "core/platform/window.hpp"

#include "core/platform/log.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace core {

namespace {
// SDL falls back to drawing nowhere when there is no display; a player would
// see nothing at all, so that counts as no window unless it was asked for.
bool drawsNowhere(const char* driver) {
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return !asked || std::strstr(asked, driver) == nullptr;
}

// Nothing names a display or a video driver: probing for one only prints noise.
bool noDisplayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* value = std::getenv(name); value && *value) return false;
    return true;
}

PixelRect usableBounds(int display) {
    // Stands if both queries fail: 576 x 1072, from which fitPortrait() takes off 48 and gets the
    // full 576 x 1024.
    SDL_Rect r{0, 0, kPortraitWidth, kPortraitHeight + kDecorationAllowance};
    if (SDL_GetDisplayUsableBounds(display, &r) != 0) SDL_GetDisplayBounds(display, &r);
    return {r.x, r.y, r.w, r.h};
}
}  // namespace

// The header spells the number out without including SDL; this stops the build if the two differ.
static_assert(kCentredPosition == SDL_WINDOWPOS_CENTERED);

PixelRect Window::openingPlacement(const WindowOptions& options, bool& placedByUs) {
    placedByUs = false;
    if (options.placement && options.placement->x == kCentredPosition) return *options.placement;
    placedByUs = true;
    std::vector<PixelRect> displays;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) displays.push_back(usableBounds(i));
    const PixelRect usable = displays.empty() ? usableBounds(0) : displays.front();
    if (!options.placement || options.placement->width <= 0 || options.placement->height <= 0) return fitPortrait(usable);
    const PixelRect& kept = *options.placement;
    if (reachable(kept, displays)) return kept;
    // The display it was on is gone: come back centred on the first, at the kept size if it still fits.
    if (kept.width <= usable.width && kept.height <= usable.height)
        return {usable.x + (usable.width - kept.width) / 2, usable.y + (usable.height - kept.height) / 2, kept.width,
                kept.height};
    return fitPortrait(usable);
}

std::unique_ptr<Window> Window::open(const WindowOptions& options, Log& log, std::string& error) {
    // SDL names the window's class from these when it opens one; a player's own setting stays.
    setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
    if (noDisplayNamed()) {
        error = "no display to show it on";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    if (drawsNowhere(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display to show it on";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    std::unique_ptr<Window> w(new Window());
    w->options_ = options;
    w->fullscreen_ = options.fullscreen;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->windowed_ = openingPlacement(options, w->placedByUs_);
    const PixelRect& at = w->windowed_;
    w->window_ = SDL_CreateWindow(options.title.c_str(), at.x, at.y, at.width, at.height, flags);
    if (!w->window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    w->setVsync(options.vsync, log);
    // Without a window manager the window already is where it asked to be.
    if (w->placedByUs_ && !w->fullscreen_ && w->frameBorders() != FrameBorders{})
        w->placeWindowed(!options.placement.has_value());
    w->noteWindowedPlacement();
    return w;
}

FrameBorders Window::frameBorders() {
    // The window manager tells the frame's size in a property that comes with the events.
    SDL_PumpEvents();
    FrameBorders b;
    if (SDL_GetWindowBordersSize(window_, &b.top, &b.left, &b.bottom, &b.right) != 0) b = {};
    // A fullscreen window has no frame; the windowed one's comes back with the window.
    if (b != FrameBorders{}) borders_ = b;
    return borders_;
}

// A window manager puts the frame, not the window, where a new window asks to
// be; now that the frame is known, the window goes where it was meant to be:
// fitted to the usable area, or at its kept place if it still has room there.
void Window::placeWindowed(bool fitted) {
    const FrameBorders b = frameBorders();
    const PixelRect usable = usableBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0));
    const PixelRect target = fitted ? fitPortrait(usable, b) : fitWithin(windowed_, b, usable);
    SDL_SetWindowSize(window_, target.width, target.height);
    SDL_SetWindowPosition(window_, target.x, target.y);
    windowed_ = target;
}

void Window::setVsync(bool on, Log& log) {
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on) log.warningf("vsync is not available: {}", SDL_GetError());
    vsyncGiven_ = SDL_GL_GetSwapInterval() != 0;
}

void Window::setIcon(int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

void Window::noteWindowedPlacement() {
    const Uint32 notKept = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED;
    if (fullscreen_ || (SDL_GetWindowFlags(window_) & notKept)) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
}

Window::~Window() {
    // Either may be null when open() failed halfway.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // The window is the program's hold on SDL; the full quit also lets go of D-Bus.
    SDL_Quit();
}

Vec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

Vec2 Window::pixelsPerPoint() const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    // At least 1 avoids a division by zero; 1152 pixels over 576 points gives 2.
    return size() / Vec2(std::max(w, 1), std::max(h, 1));
}

void Window::resize(int width, int height, bool fullscreen) {
    setFullscreen(fullscreen);
    if (!fullscreen) SDL_SetWindowSize(window_, width, height);
}

void Window::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
    fullscreen_ = on;
    // Back to the windowed place, which must still fit the usable area.
    if (!on) placeWindowed(false);
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

bool Window::handleEvent(const SDL_Event& e) {
    // Repeats are ignored, or holding F11 would flip back and forth.
    if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) {
        toggleFullscreen();
        return true;
    }
    if (e.type != SDL_WINDOWEVENT) return false;
    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
    if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        noteWindowedPlacement();
    return true;
}

bool Window::waitWhilePaused(bool (*stopAsked)()) {
    SDL_Event e;
    while (paused()) {
        if (stopAsked && stopAsked()) return false;
        if (!SDL_WaitEventTimeout(&e, 250)) continue;
        if (e.type == SDL_QUIT) return false;
        handleEvent(e);
    }
    return true;
}

namespace {
constexpr const char* kComposeFile = "XCOMPOSEFILE";
}

NoComposeTable::NoComposeTable() {
    if (std::getenv(kComposeFile)) return;
    set_ = setenv(kComposeFile, "/dev/null", 0) == 0;
}

NoComposeTable::~NoComposeTable() {
    if (set_) unsetenv(kComposeFile);
}

}  // namespace core
