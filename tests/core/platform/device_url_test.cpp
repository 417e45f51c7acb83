#include "core/platform/device_url.hpp"

#include "core/platform/log.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

namespace fs = std::filesystem;

TEST(BrowserUrl, AcceptsHttpAndHttpsWithAHostOnly) {
    struct Case {
        std::string address;
        bool accepted;
    };
    const std::string longest = "https://example.com/" + std::string(core::kMaxBrowserUrlLength - 20, 'a');
    const Case cases[] = {
        {"https://example.com", true},
        {"http://example.com/path?q=1&r=2#frag", true},
        {"HTTPS://example.com:8443/store", true},
        {"https://play.example.com/store/apps/details?id=com.example.game", true},
        {longest, true},
        {longest + "a", false},
        {"", false},
        {"example.com", false},
        {"ftp://example.com/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"market://details?id=com.example", false},
        {"https://", false},
        {"http://user@example.com/", false},
        {"http://user:secret@example.com/", false},
        {"-https://example.com", false},
        {"--help", false},
        {"https://example.com/\n", false},
        {"https://exa\tmple.com", false},
        {"https://example.com/\x7f", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://example.com/a b", false},
        {"https://example.com/who@where?to=a@b", true},
        {"http://[::1]:8080/", true},
        {"http://127.0.0.1:/", true},
        {"https://example.com:65536/", false},
        {"https://example.com:80x/", false},
        {"https:example.com", false},
        {"https://[::1/", false},
        {"https://good.example\\@evil.example/", false},
        {"https://evil.example\\good.example/", false},
        {"https://evil.example%2f@good.example/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(core::isBrowserUrl(c.address), c.accepted) << core::browserUrlRefusal(c.address);
    }
}

TEST(BrowserUrl, HeadlessLogsTheAddressInsteadOfOpeningIt) {
    core::Log log;
    auto capture = std::make_shared<core::CaptureSink>();
    log.addSink(capture);
    core::BrowserOptions headless{.headless = true, .program = "/nonexistent/opener"};

    EXPECT_TRUE(core::openBrowserUrl("https://example.com/game", log, headless));
    ASSERT_EQ(capture->lines.size(), 1u);
    EXPECT_EQ(capture->lines[0], "open url: https://example.com/game");

    capture->lines.clear();
    EXPECT_FALSE(core::openBrowserUrl("file:///etc/passwd\n", log, headless));
    ASSERT_EQ(capture->lines.size(), 1u);
    EXPECT_EQ(capture->lines[0].find('\n'), std::string::npos);
}

TEST(BrowserUrl, OpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    char pattern[] = "/tmp/dm-open-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fs::path dir = pattern;
    fs::path script = dir / "opener";
    fs::path record = dir / "record";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > " << (dir / "partial").string()
                          << "\nmv " << (dir / "partial").string() << " " << record.string() << "\n";
    fs::permissions(script, fs::perms::owner_all);

    core::Log log;
    const std::string address = "https://example.com/a;touch$IFS" + (dir / "pwned").string() + "&b='x'";
    ASSERT_TRUE(core::openBrowserUrl(address, log, {.headless = false, .program = script.string()}));

    // The opener runs detached; wait for its record, bounded.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream file(record);
    std::string seen{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(seen, "1|" + address);
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    fs::remove_all(dir);
}

TEST(BrowserUrl, TheLauncherSaysWhetherABrowserTookTheAddress) {
    core::Log log;
    auto capture = std::make_shared<core::CaptureSink>();
    log.addSink(capture);
    const auto took = core::openBrowserUrl("https://example.com", log, {.headless = false, .program = "true"});
    ASSERT_TRUE(took);
    EXPECT_EQ(core::checkLaunch(*took, log, true), core::LaunchOutcome::Opened);
    const auto gaveUp = core::openBrowserUrl("https://example.com", log, {.headless = false, .program = "false"});
    ASSERT_TRUE(gaveUp);
    EXPECT_EQ(core::checkLaunch(*gaveUp, log, true), core::LaunchOutcome::Failed);
    EXPECT_EQ(capture->count("open url failed: the launcher gave up (status 1)"), 1u);
}

TEST(BrowserUrl, MissingOpenerIsReported) {
    core::Log log;
    auto capture = std::make_shared<core::CaptureSink>();
    log.addSink(capture);
    EXPECT_FALSE(core::openBrowserUrl("https://example.com", log, {.headless = false, .program = "dm-no-such-opener"}));
    EXPECT_EQ(capture->count("dm-no-such-opener not found"), 1u);
}

}  // namespace
