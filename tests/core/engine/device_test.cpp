#include "support/test_world.hpp"

#include "core/engine/device.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Device, ReadsTheShippedSettingsAndOpensOnlyWebAddresses) {
    testing_support::TestWorld world;
    auto& device = world->system<core::Device>();
    EXPECT_EQ(device.bundleIdentifier(), "com.deadmile.game");
    EXPECT_TRUE(device.openUrl(device.settings().get("socialPageUrl")));
    EXPECT_FALSE(device.openUrl("file:///etc/passwd"));
    EXPECT_FALSE(device.openUrl(""));
    ASSERT_EQ(device.openedUrls().size(), 1u);
    EXPECT_TRUE(world.capture->contains("open url: " + device.settings().get("socialPageUrl")))
        << "a headless run logs the address instead of starting a browser";
}

TEST(Device, QuitAndScreenRequestsAreRemembered) {
    testing_support::TestWorld world;
    auto& device = world->system<core::Device>();
    EXPECT_FALSE(device.quitRequested());
    device.quit();
    EXPECT_TRUE(device.quitRequested());
    device.setSleepTimeout(core::kSleepNever);
    EXPECT_EQ(device.sleepTimeout(), core::kSleepNever);
    device.setResolution(640, 1136, true);
    EXPECT_EQ(device.requestedWidth, 640);
    EXPECT_TRUE(device.requestedFullscreen);
    EXPECT_TRUE(device.isDevelopmentBuild() == world->options().devBuild);
}

TEST(AppSettings, BadFilesKeepDefaultsWithOneLine) {
    core::Log log;
    auto capture = std::make_shared<core::CaptureSink>();
    log.addSink(capture);
    core::AppSettings settings;
    EXPECT_FALSE(settings.parse("[1, 2]", "test.json", log));
    EXPECT_TRUE(settings.parse(R"({"a": "x", "b": 3})", "test.json", log));
    EXPECT_EQ(settings.get("a"), "x");
    EXPECT_FALSE(settings.has("b"));
    EXPECT_EQ(settings.get("missing", "fallback"), "fallback");
    EXPECT_TRUE(capture->contains("test.json: \"b\" must be a string"));
    EXPECT_FALSE(settings.load("/nonexistent/settings.json", log));
}

}  // namespace
