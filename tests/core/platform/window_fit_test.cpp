// Where the window opens: the largest portrait window the display has room
// for, and whether a remembered place can still be reached.
#include "core/platform/window_fit.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(WindowFit, TheLargestPortraitWindowThatFitsTheUsableDisplay) {
    const core::PixelRect usables[] = {
        {0, 0, 1366, 728},      // a laptop panel above a 40 px task bar
        {0, 0, 1920, 1040},
        {1920, 0, 2560, 1400},  // a second display to the right
        {0, 0, 400, 2000},      // narrow and tall: the width decides
    };
    for (const core::PixelRect& u : usables) {
        SCOPED_TRACE(testing::Message() << u.width << "x" << u.height);
        const core::PixelRect w = core::fitPortrait(u);
        EXPECT_NEAR(double(w.width) / w.height, 576.0 / 1024.0, 0.005);
        EXPECT_GE(w.x, u.x);
        EXPECT_LE(w.x + w.width, u.x + u.width);
        EXPECT_GE(w.y - core::kDecorationAllowance, u.y) << "room for the title bar";
        EXPECT_LE(w.y + w.height, u.y + u.height);
        const bool heightDecides = w.height == u.height - core::kDecorationAllowance;
        EXPECT_TRUE(heightDecides || w.width >= u.width - 1) << "no larger window would fit";
        EXPECT_LE(std::abs((w.x - u.x) - (u.x + u.width - w.x - w.width)), 1) << "centred";
    }
    EXPECT_EQ(core::fitPortrait({0, 0, 1366, 728}), (core::PixelRect{492, 48, 382, 680}));
    const core::PixelRect tiny = core::fitPortrait({0, 0, 100, 100});
    EXPECT_EQ(tiny.height, 160) << "however small the display, a window that can be used";
}

TEST(WindowFit, ARememberedPlaceMustStillBeReachable) {
    const std::vector<core::PixelRect> displays{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        core::PixelRect window;
        bool reachable;
    };
    const Case cases[] = {
        {{100, 100, 540, 960}, true},
        {{2000, 50, 540, 960}, true},      // on the second display
        {{3300, 50, 540, 960}, false},     // beyond both
        {{-520, 100, 540, 960}, false},    // only 20 px left on screen
        {{100, -500, 540, 960}, false},    // the title bar above every display
        {{100, 1060, 540, 960}, true},     // low, but its top strip shows
        {{100, 100, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::reachable(c.window, displays), c.reachable) << c.window.x << "," << c.window.y;
}

}  // namespace
