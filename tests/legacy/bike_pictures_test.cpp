// Window pictures of the bike-era modes as a player sees them: a bike run, a
// mission's briefing, its complete and failed panels, the bike's pause panel
// and the missions' menu, each checked for what must be on it. The pictures
// are kept beside the test binaries for a look.
#include "legacy/bike_scene.hpp"

#include "core/net/image.hpp"
#include "core/platform/window.hpp"
#include "core/render/renderer.hpp"
#include "legacy/level_manager.hpp"
#include "legacy/mission_ai.hpp"
#include "legacy/tilt_tuto.hpp"
#include "persistence/keys.hpp"
#include "support/window_picture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

core::Picture capture(core::World& world, const std::string& name) {
    // Kept beside the test binaries for a look.
    return testing_support::captureWindow(world, std::string(DM_TEST_BINARY_DIR) + "/bike-" + name + ".png");
}

// A part of the picture, in fractions of its width and height.
struct Area {
    float left, top, right, bottom;
};

struct Rgb {
    int r, g, b;
};

// The share of the area's pixels within `tolerance` of `colour` on every channel.
double share(const core::Picture& p, Area area, Rgb colour, int tolerance = 40) {
    if (p.empty()) return 0;
    int hits = 0, all = 0;
    for (int y = int(area.top * p.height); y < int(area.bottom * p.height); ++y)
        for (int x = int(area.left * p.width); x < int(area.right * p.width); ++x) {
            const uint8_t* px = &p.pixels[(size_t(y) * size_t(p.width) + size_t(x)) * 4];
            hits += std::abs(px[0] - colour.r) <= tolerance && std::abs(px[1] - colour.g) <= tolerance &&
                    std::abs(px[2] - colour.b) <= tolerance;
            ++all;
        }
    return all ? double(hits) / all : 0;
}

constexpr Rgb kGold{0xf2, 0xc1, 0x4e};     // titles and the live figures
constexpr Rgb kCream{0xf4, 0xef, 0xe1};    // labels
constexpr Rgb kFailed{0xff, 0x5a, 0x3a};   // MISSION FAILED
constexpr Rgb kComplete{0x7e, 0xe0, 0x7e}; // MISSION COMPLETE
constexpr Rgb kButtonRed{199, 46, 38};     // the canvas buttons over a dark panel
constexpr Area kTitleBand{0.15f, 0.22f, 0.85f, 0.36f};
constexpr Area kMiddle{0.2f, 0.35f, 0.8f, 0.65f};
constexpr Area kTopStrip{0.0f, 0.0f, 1.0f, 0.14f};
constexpr Area kBrake{0.05f, 0.84f, 0.23f, 0.93f};
constexpr Area kNitro{0.77f, 0.84f, 0.95f, 0.93f};
constexpr Rgb kBrakeRed{185, 42, 36};
constexpr Rgb kNitroBlue{35, 105, 220};

core::WorldOptions windowed() {
    core::WorldOptions options;
    options.headless = false;
    return options;
}

struct Window {
    explicit Window(GameModes mode, const std::string& scene, int tiltShown = TiltTuto::kTimesShown)
        : run(mode, "", [tiltShown](core::SettingsStore& store) {
              keys::setInt(store, keys::TiltPlayTimes, tiltShown);
              keys::setInt(store, keys::Level, 1);
          }, windowed()) {
        std::string error;
        window = core::Window::open({}, run.tw.log, error);
        EXPECT_TRUE(window) << error;
        if (!window) return;
        auto& render = run.world().system<core::RenderSystem>();
        EXPECT_TRUE(render.attachWindow(*window));
        render.keepLastFrame = true;
        loaded = run.world().loadSceneNow(scene);
    }
    bike_testing::BikeScene run;
    std::unique_ptr<core::Window> window;
    bool loaded = false;
};

TEST(BikePicturesInWindow, ABikeRunAndItsPausePanel) {
    if (!std::getenv("DM_BIKE_PICTURES")) GTEST_SKIP() << "run by BikePictures.InAWindow";
    Window w(GameModes::bike, "highWayGameplay");
    ASSERT_TRUE(w.loaded);
    core::World& world = w.run.world();
    ASSERT_TRUE(w.run.startRiding());
    world.stepSeconds(4);
    const core::Picture riding = capture(world, "run");
    // The distance, points and score at the top, the road below them.
    EXPECT_GT(share(riding, kTopStrip, kCream, 30), 0.004) << "no counters at the top";
    EXPECT_LT(share(riding, kMiddle, {7, 8, 11}, 6), 0.2) << "the middle is not the road";
    EXPECT_GT(share(riding, kBrake, kBrakeRed, 45), 0.3) << "no BRAKE button";
    EXPECT_GT(share(riding, kNitro, kNitroBlue, 45), 0.3) << "no NITRO button";

    w.run.hud().pause();
    world.stepFrames(3);
    const core::Picture paused = capture(world, "pause");
    EXPECT_GT(share(paused, {0.2f, 0.1f, 0.8f, 0.4f}, kGold, 35), 0.01) << "no PAUSED title";
    EXPECT_GT(share(paused, kMiddle, {7, 8, 11}, 10), 0.3) << "the panel does not cover the ride";
    EXPECT_LT(share(paused, kTopStrip, kCream, 30), share(riding, kTopStrip, kCream, 30) / 2) << "the counters show under the panel";
    EXPECT_LT(share(paused, kBrake, kBrakeRed, 45), 0.02) << "BRAKE shows under the panel";
    EXPECT_GT(share(paused, {0.25f, 0.64f, 0.75f, 0.74f}, {61, 89, 128}, 30), 0.3) << "no SETTINGS button";
}

TEST(BikePicturesInWindow, AMissionsBriefingAndItsEndPanels) {
    if (!std::getenv("DM_BIKE_PICTURES")) GTEST_SKIP() << "run by BikePictures.InAWindow";
    for (const bool reached : {true, false}) {
        SCOPED_TRACE(reached ? "complete" : "failed");
        Window w(GameModes::missions, "GamePlay");
        ASSERT_TRUE(w.loaded);
        core::World& world = w.run.world();
        world.stepFrames(3);
        if (reached) {
            const core::Picture briefing = capture(world, "mission-briefing");
            EXPECT_GT(share(briefing, kTitleBand, kGold, 35), 0.01) << "no YOUR MISSION title";
            EXPECT_GT(share(briefing, {0.25f, 0.5f, 0.75f, 0.75f}, kButtonRed, 35), 0.05) << "no GO! button";
            EXPECT_GT(share(briefing, {0.1f, 0.35f, 0.9f, 0.5f}, kCream, 40), 0.005) << "no mission text";
        }
        world.FindObjectOfType<MissionUI>()->btnCloseBriefing();
        ASSERT_TRUE(w.run.stepUntil(5, [&] { return w.run.run().isStarted(); }));
        world.stepSeconds(1);
        MissionAI& mission = *world.FindObjectOfType<MissionAI>();
        if (reached) mission.targets[0] = 1;
        else mission.timeLeft = 0.01f;
        ASSERT_TRUE(w.run.stepUntil(2, [&] { return mission.finished; }));
        world.stepFrames(3);
        const core::Picture end = capture(world, reached ? "mission-complete" : "mission-failed");
        EXPECT_GT(share(end, {0.1f, 0.22f, 0.9f, 0.36f}, reached ? kComplete : kFailed, 35), 0.01) << "no title";
        EXPECT_LT(share(end, {0.1f, 0.22f, 0.9f, 0.36f}, reached ? kFailed : kComplete, 35), 0.001) << "the other title";
        EXPECT_GT(share(end, {0.25f, 0.4f, 0.75f, 0.75f}, kButtonRed, 35), 0.05) << "no buttons";
        EXPECT_GT(share(end, {0.3f, 0.33f, 0.75f, 0.42f}, kGold, 35), 0.003) << "no banked coins";
    }
}

TEST(BikePicturesInWindow, TheMissionsMenu) {
    if (!std::getenv("DM_BIKE_PICTURES")) GTEST_SKIP() << "run by BikePictures.InAWindow";
    Window w(GameModes::missions, "MissionsMenu");
    ASSERT_TRUE(w.loaded);
    w.run.world().stepFrames(5);
    const core::Picture menu = capture(w.run.world(), "missions-menu");
    EXPECT_GT(share(menu, {0.1f, 0.08f, 0.9f, 0.2f}, {0xc8, 0x32, 0x2b}, 35), 0.05) << "no MISSIONS title";
    EXPECT_GT(share(menu, {0.2f, 0.56f, 0.8f, 0.64f}, {0x2e, 0x9e, 0x5b}, 35), 0.3) << "no PLAY button";
    EXPECT_GT(share(menu, {0.2f, 0.67f, 0.8f, 0.85f}, {0xc8, 0x32, 0x2b}, 40), 0.3) << "no HOW TO PLAY and MORE FUN";
    EXPECT_GT(share(menu, {0.3f, 0.37f, 0.7f, 0.52f}, {0x80, 0x20, 0x20}, 70), 0.02) << "no bike on the stand";
}

// Runs the pictures in a child process: the GL driver keeps allocations past exit.
TEST(BikePictures, InAWindow) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (scripts/test runs the tests under xvfb-run)";
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 DM_BIKE_PICTURES=1 " + std::string(DM_TEST_BINARY_DIR) +
                                "/tests/test_legacy --gtest_filter=BikePicturesInWindow.* >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace
