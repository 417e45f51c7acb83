#include "core/platform/app_settings.hpp"
#include "core/platform/json_text.hpp"
#include "core/platform/log.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(JsonText, RefusesWhatTheGameCannotHoldNamingThePlace) {
    struct Case {
        const char* what;
        std::string text;
        const char* error;  // empty: parses
    };
    const Case cases[] = {
        {"plain", R"({"a": [1, 2.5, -3e38, "1e400 in a string", true, null]})", ""},
        {"overflowing number", "{\"a\":\n  [0, 1e400]}", "line 2, column 7: number out of range: 1e400"},
        {"beyond a float", R"({"a": -1e39})", "line 1, column 7: number out of range: -1e39"},
        {"syntax", "{\"a\": 1,\n\n  }", "line 3, column 3: syntax error"},
        {"truncated", R"({"a": [1, )", "line 1, column 11"},
        {"nested past the cap", std::string(201, '[') + std::string(201, ']'), "line 1, column 201: nested deeper"},
        {"nested to the cap", std::string(200, '[') + std::string(200, ']'), ""},
        {"brackets in strings", R"({"a": ")" + std::string(500, '[') + R"("})", ""},
        {"bad encoding", "{\"a\": \"\xff\"}", "invalid string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json j;
        std::string error;
        const bool ok = core::parseJsonText(c.text, j, error);
        EXPECT_EQ(ok, std::string(c.error).empty()) << error;
        if (!ok) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "dm-text-XXXXXX").string();
        root = mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(root); }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(root / name, std::ios::binary) << text;
        return (root / name).string();
    }
    fs::path root;
};

TEST(JsonText, FilesAreReadWholeUpToTheCap) {
    TempFolder folder;
    struct Case {
        std::string path;
        size_t cap;
        const char* error;
    };
    const Case cases[] = {
        {folder.write("small", "0123456789"), 10, ""},
        {folder.write("big", "0123456789A"), 10, "larger than 10 bytes"},
        {folder.root.string(), 10, "not a regular file"},
        {(folder.root / "missing").string(), 10, "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string text;
        std::string error;
        const bool ok = core::readTextFile(c.path, c.cap, text, error);
        EXPECT_EQ(ok, std::string(c.error).empty()) << error;
        EXPECT_EQ(error, c.error);
        if (ok) {
            EXPECT_EQ(text, "0123456789");
        }
    }
}

TEST(AppSettingsFile, HostileFilesAreOneLineAndLeaveTheDefaults) {
    TempFolder folder;
    const std::string huge = folder.write("huge.json", "");
    fs::resize_file(huge, 200u * 1024 * 1024);  // sparse: nothing is written
    const std::pair<std::string, const char*> cases[] = {
        {huge, "larger than 1048576 bytes"},
        {folder.write("overflow.json", R"({"socialPageUrl": 1e400})"), "line 1, column 19: number out of range"},
        {folder.root.string(), "not a regular file"},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        core::Log log;
        auto capture = std::make_shared<core::CaptureSink>();
        log.addSink(capture);
        core::AppSettings settings;
        EXPECT_FALSE(settings.load(path, log));
        ASSERT_EQ(capture->lines.size(), 1u);
        EXPECT_NE(capture->lines[0].find(path), std::string::npos) << capture->lines[0];
        EXPECT_NE(capture->lines[0].find(message), std::string::npos) << capture->lines[0];
        EXPECT_FALSE(settings.has("socialPageUrl"));
    }
}

}  // namespace
