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

namespace {

// The frames of a few window managers: title bar, thin sides, none at all.
constexpr core::FrameBorders kFrames[] = {{20, 1, 5, 1}, {37, 0, 0, 0}, {0, 0, 0, 0}, {30, 4, 4, 4}};

bool frameInside(const core::PixelRect& w, const core::FrameBorders& b, const core::PixelRect& u) {
    return w.x - b.left >= u.x && w.y - b.top >= u.y && w.x + w.width + b.right <= u.x + u.width &&
           w.y + w.height + b.bottom <= u.y + u.height;
}

TEST(WindowFit, TheFirstWindowAndItsFrameFitTheUsableAreaWhateverTheFrame) {
    const core::PixelRect usables[] = {{0, 0, 1366, 728}, {0, 0, 1080, 1880}, {0, 0, 800, 560}, {1920, 24, 1280, 1000}};
    for (const core::FrameBorders& b : kFrames)
        for (const core::PixelRect& u : usables) {
            SCOPED_TRACE(testing::Message() << "frame top " << b.top << ", usable " << u.width << "x" << u.height);
            const core::PixelRect w = core::fitPortrait(u, b);
            EXPECT_TRUE(frameInside(w, b, u));
            EXPECT_NEAR(double(w.width) / w.height, 576.0 / 1024.0, 0.005);
            const bool heightDecides = w.height + b.top + b.bottom == u.height;
            EXPECT_TRUE(heightDecides || w.width + b.left + b.right >= u.width - 1) << "no larger window would fit";
        }
    // A 1366 x 768 laptop with a 40 px panel and a 20 px title bar: the frame's bottom on the panel's top.
    const core::PixelRect laptop = core::fitPortrait({0, 0, 1366, 728}, {20, 1, 5, 1});
    EXPECT_EQ(laptop, (core::PixelRect{485, 20, 395, 703}));
}

TEST(WindowFit, AKeptWindowStaysWhereItIsUnlessItNoLongerHasRoom) {
    const core::PixelRect usable{0, 0, 1080, 1880};
    const core::FrameBorders frame{20, 1, 5, 1};
    struct Case {
        const char* what;
        core::PixelRect kept, expected;
    };
    const Case cases[] = {
        {"fits: untouched", {100, 80, 540, 960}, {100, 80, 540, 960}},
        {"pushed half off the side: still the player's place", {-200, 300, 540, 960}, {-200, 300, 540, 960}},
        {"the fullscreen size kept by mistake: shrunk inside, same shape", {0, 0, 1080, 1920}, {1, 20, 1043, 1855}},
        {"taller than the screen: shrunk and moved up", {300, 600, 600, 2000}, {300, 20, 556, 1855}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const core::PixelRect w = core::fitWithin(c.kept, frame, usable);
        EXPECT_EQ(w, c.expected) << w.x << "," << w.y << " " << w.width << "x" << w.height;
        if (c.kept != c.expected) {
            EXPECT_TRUE(frameInside(w, frame, usable));
        }
    }
}

}  // namespace
