#include "support/test_world.hpp"

#include "core/engine/device.hpp"
#include "core/store/settings_store.hpp"
#include "presentation/take_screenshot.hpp"

#include <gtest/gtest.h>

namespace {

core::WorldOptions devOptions(bool devBuild) {
    core::WorldOptions o;
    o.devBuild = devBuild;
    o.dataDir = ::testing::TempDir();
    return o;
}

// The world keeps a pointer to the script. Worlds are locals of the test bodies and go away before
// the fixture does, so the pointer stays valid while they run.
struct ScreenshotKeys : ::testing::Test {
    void press(int64_t frame, std::initializer_list<core::Key> keys) {
        // Released one frame later, so a press counts as a single tap and not as a held key.
        for (core::Key k : keys) script.keyPress(frame, k, frame + 1);
    }
    void run(testing_support::TestWorld& world, int frames) {
        world->input.setSource(&script);
        world->stepFrames(frames);
    }
    core::ScriptedInput script;
};

TEST_F(ScreenshotKeys, NamesCarryTheReportedSizeAndTheCounterMovesOn) {
    testing_support::TestWorld world(devOptions(true));
    auto* shooter = world->createObject("Shots")->AddComponent<takeScreenShot>();
    press(2, {core::Key::G});
    press(5, {core::Key::G});
    // These three frames take in the press on frame 2 but not the one on frame 5, which the later
    // run of four frames reaches.
    run(world, 3);
    // The switch shows from the next frame, so the first name has the old size.
    EXPECT_EQ(shooter->resolution, "576X1024");
    EXPECT_EQ(world.store->getInt("number"), 1);
    run(world, 4);
    EXPECT_EQ(shooter->resolution, "640X1136");
    EXPECT_EQ(world.store->getInt("number"), 2) << "the counter advances though headless runs write no file";
}

TEST_F(ScreenshotKeys, TwoFactorKeysInOneFrameTakeOneShot) {
    testing_support::TestWorld world(devOptions(true));
    world->createObject("Shots")->AddComponent<takeScreenShot2>();
    press(2, {core::Key::H, core::Key::G});
    run(world, 4);
    // Two keys went down together, yet the counter moves by one and not by two.
    EXPECT_EQ(world.store->getInt("number"), 1);
}

TEST_F(ScreenshotKeys, AReleaseBuildIgnoresTheKeys) {
    testing_support::TestWorld world(devOptions(false));
    world->createObject("Shots")->AddComponent<takeScreenShot>();
    world->createObject("Shots2")->AddComponent<takeScreenShot2>();
    press(2, {core::Key::G});
    press(3, {core::Key::L});
    run(world, 5);
    // Asks for the key itself, since reading an integer could not tell a counter never written
    // from one stored as zero.
    EXPECT_FALSE(world.store->hasKey("number"));
}

}  // namespace
