#include "support/test_world.hpp"

#include "core/engine/device.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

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

TEST(AppSettings, AnOverrideReplacesItsKeysMergesObjectsAndNamesUnknownKeys) {
    core::Log log;
    auto capture = std::make_shared<core::CaptureSink>();
    log.addSink(capture);
    core::AppSettings settings;
    ASSERT_TRUE(settings.parse(R"({"page": "a", "shop": "b", "feed": {"url": "c", "key": "d"}})", "defaults.json", log));
    ASSERT_TRUE(settings.parseOverrides(
        R"({"page": "A", "feed": {"url": "C", "kee": "x"}, "pgae": "y", "shop": {"url": "z"}, "other": 1})",
        "mine.json", log));
    const std::pair<const char*, const char*> values[] = {
        {"page", "A"}, {"shop", "b"}, {"feed.url", "C"}, {"feed.key", "d"},
    };
    for (const auto& [key, value] : values) EXPECT_EQ(settings.get(key), value) << key;
    EXPECT_FALSE(settings.has("pgae"));
    EXPECT_FALSE(settings.has("feed.kee"));
    const std::vector<std::string> expected = {
        "settings: mine.json: unknown key \"feed.kee\"",
        "settings: mine.json: \"other\" must be a string",
        "settings: mine.json: unknown key \"pgae\"",
        "settings: mine.json: \"shop\" must be a string",
    };
    ASSERT_EQ(capture->lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(capture->contains(expected[i])) << expected[i];
}

TEST(Device, ASettingsFileOverridesTheShippedOneKeyByKey) {
    const auto path = std::filesystem::temp_directory_path() / ("dm-settings-" + std::to_string(::getpid()) + ".json");
    std::ofstream(path) << R"({"socialPageUrl": "https://example.org/social", "socialPage": "typo"})";
    core::WorldOptions options;
    options.settingsPath = path.string();
    testing_support::TestWorld world(options);
    std::filesystem::remove(path);
    const core::AppSettings& settings = world->system<core::Device>().settings();
    EXPECT_EQ(settings.get("socialPageUrl"), "https://example.org/social");
    EXPECT_EQ(settings.get("privacyPageUrl"), "https://deadmile.example.com/privacy") << "the shipped value stays";
    EXPECT_EQ(settings.get("adsPrimaryVastUrl"), "asset:ads/vast/primary-{adUnit}.xml");
    EXPECT_TRUE(world.capture->contains("unknown key \"socialPage\""));
}

}  // namespace
