// A steer key the player rebound drives the car in a real run: SDL key events
// through the live source and the player's bindings, into the highway scene.
// The old key steers no more. In a window (the live source needs one), in a
// child process that leaves with _Exit, as the other window tests do.
#include "support/test_world.hpp"

#include "core/input/sdl_input.hpp"
#include "core/platform/log.hpp"
#include "core/platform/window.hpp"
#include "options/bindings.hpp"
#include "persistence/keys.hpp"
#include "run/player_car_control.hpp"

#include <SDL2/SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// How far across the road the car goes in one second of holding `held`, with
// steer left bound to J; the on-screen-buttons layout, whose steering follows
// the game's clock rather than the wall's.
std::string sideways(SDL_Scancode held, float& moved) {
    std::string failure;
    core::Log log;
    std::unique_ptr<core::Window> window = core::Window::open({}, log, failure);
    if (!window) return failure;
    testing_support::TestWorld world;
    keys::setInt(*world.store, keys::Control, 2);
    options::Bindings bindings;
    std::string why;
    if (!bindings.rebind(options::Action::SteerLeft, options::Device::Keyboard, core::Key::J, why)) return why;
    world->input.tuning.keys = bindings.keyMap();
    core::SdlInput live(*window);
    live.useTuning(world->input.tuning);
    world->input.setSource(&live);
    if (!world->loadSceneNow("highWayGameplay")) return "no highway scene";
    world->stepFrames(30);
    const playerCarControl* vehicle = playerCarControl::Static.get();
    if (!vehicle) return "no vehicle";
    const float before = vehicle->transform().position().x;
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.keysym.scancode = held;
    SDL_PushEvent(&press);
    world->stepFrames(60);
    moved = vehicle->transform().position().x - before;
    return {};
}

void inChild(SDL_Scancode held, bool steers) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (scripts/test runs the tests under xvfb-run)";
    EXPECT_EXIT(
        {
            float moved = 0;
            std::string failure = sideways(held, moved);
            if (failure.empty() && steers && std::abs(moved) < 0.5f)
                failure = fmt::format("the rebound key moved the car {:.2f} across", moved);
            if (failure.empty() && !steers && std::abs(moved) > 0.05f)
                failure = fmt::format("the old key still moved the car {:.2f} across", moved);
            std::fputs(failure.c_str(), stderr);
            std::fflush(stderr);
            std::_Exit(failure.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ReboundSteering, TheNewKeySteersTheCarInARun) { inChild(SDL_SCANCODE_J, true); }

TEST(ReboundSteering, TheOldKeySteersNoMore) { inChild(SDL_SCANCODE_LEFT, false); }

}  // namespace
