#include "support/test_world.hpp"

#include "core/engine/device.hpp"
#include "core/ui/ui_system.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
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

namespace {

// A button that opens an address on a machine without a browser: the player is
// told so and shown the address, whether the launcher is missing or gives up.
TEST(Device, WithoutABrowserThePlayerIsShownTheAddress) {
    struct Case {
        const char* program;
        bool launcherStarts;
    };
    const Case cases[] = {{"dm-no-such-opener", false}, {"false", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        testing_support::TestWorld world;
        core::Device device(*world, core::Device::Backend::System);
        device.browserProgram = c.program;
        core::AddressNotice& notice = world->system<core::Ui>().addressNotice;
        EXPECT_FALSE(notice.visible());
        const std::string address = "https://example.com/Privacy/Policy";
        EXPECT_TRUE(device.openUrl(address));
        // The launcher is another process: wait for it to give up, bounded.
        for (int tries = 0; c.launcherStarts && !notice.visible() && tries < 2000; ++tries) {
            device.afterInput();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(notice.visible());
        EXPECT_EQ(notice.address(), address) << "the address as it is, case and all";
        notice.advance(core::AddressNotice::kShowSeconds);
        EXPECT_FALSE(notice.visible()) << "it goes after a few seconds";
    }
}

}  // namespace
