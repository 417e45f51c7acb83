#pragma once
// Tests that draw into a real window run in a child process left with _Exit:
// the GL driver keeps allocations until exit, which is not this program's leak
// check to judge. Each scenario returns what went wrong, or nothing.
#include "core/platform/log.hpp"
#include "core/platform/window.hpp"
#include "core/render/renderer.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace testing_support {

inline void inChild(const std::function<std::string()>& scenario) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (scripts/test runs the tests under xvfb-run)";
    EXPECT_EXIT(
        {
            const std::string failure = scenario();
            std::fputs(failure.c_str(), stderr);
            std::fflush(stderr);
            std::_Exit(failure.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

inline void inChildWithWindow(const std::function<std::string(core::Window&)>& scenario) {
    inChild([&]() -> std::string {
        std::string failure;
        std::unique_ptr<core::Window> window;
        {
            core::Log log;
            window = core::Window::open({}, log, failure);
        }
        return window ? scenario(*window) : failure;
    });
}

// A test world drawing into the window.
inline void inWindowChild(const std::function<std::string(core::World&, core::RenderSystem&)>& scenario) {
    inChildWithWindow([&](core::Window& window) -> std::string {
        TestWorld world;
        auto& renderer = world->system<core::RenderSystem>();
        return renderer.attachWindow(window) ? scenario(*world, renderer) : "no GL renderer";
    });
}

}  // namespace testing_support
