#include "support/window_child.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The window asks for EGL first; a machine where it does not load still
// opens with GLX, and either way the renderer gets its 3.3 core context.
TEST(WindowOpening, TheRendererGetsItsContextWhetherEglLoadsOrNot) {
    for (const char* eglLibrary : {"", "/nowhere/libEGL.so.1"}) {
        SCOPED_TRACE(eglLibrary);
        testing_support::inChild([eglLibrary]() -> std::string {
            if (*eglLibrary) setenv("SDL_VIDEO_EGL_DRIVER", eglLibrary, 1);
            std::string failure;
            core::Log log;
            std::unique_ptr<core::Window> window = core::Window::open({}, log, failure);
            if (!window) return "no window: " + failure;
            testing_support::TestWorld world;
            return world->system<core::RenderSystem>().attachWindow(*window) ? "" : "no GL renderer";
        });
    }
}

// What a player's browser, started later, inherits must be what the player had.
TEST(NoComposeTable, HoldsWhileItLivesAndLeavesAPlayersOwnFileAlone) {
    const char* original = std::getenv("XCOMPOSEFILE");
    const std::string kept = original ? original : "";
    struct Case {
        const char* players;  // null: none set
        const char* whileHeld;
    };
    for (const Case c : {Case{nullptr, "/dev/null"}, Case{"/home/player/.XCompose", "/home/player/.XCompose"}}) {
        SCOPED_TRACE(c.players ? c.players : "none");
        if (c.players) setenv("XCOMPOSEFILE", c.players, 1);
        else unsetenv("XCOMPOSEFILE");
        {
            const core::NoComposeTable noComposeTable;
            EXPECT_STREQ(std::getenv("XCOMPOSEFILE"), c.whileHeld);
        }
        EXPECT_STREQ(std::getenv("XCOMPOSEFILE"), c.players);
    }
    if (original) setenv("XCOMPOSEFILE", kept.c_str(), 1);
    else unsetenv("XCOMPOSEFILE");
}

}  // namespace
