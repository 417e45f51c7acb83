#include "core/render/program_cache.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

class ProgramCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/dm-programs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }

    // The one file the cache wrote.
    fs::path keptFile() const {
        for (const auto& entry : fs::directory_iterator(root / "programs")) return entry.path();
        return {};
    }
    std::string read(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void write(const fs::path& path, const std::string& text) const {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    fs::path root;
    const core::ProgramBinary binary{0x8740, {1, 2, 3, 250, 0, 7}};
    const std::string key = std::string("llvmpipe\n4.5 Mesa\n#define SHADOWS\n") + '\0' + "void main() {}";
};

TEST_F(ProgramCacheTest, AKeptBinaryIsFoundUnderItsKeyAndPlaceAlone) {
    const core::ProgramCache cache(root / "programs");
    EXPECT_FALSE(cache.find(key, 0));
    const core::ProgramBinary other{binary.format, {9, 9}};
    cache.keep(key, 0, binary);
    cache.keep(key, 1, other);
    auto found = cache.find(key, 0);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->format, binary.format);
    EXPECT_EQ(found->bytes, binary.bytes);
    auto beside = cache.find(key, 1);
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside->bytes, other.bytes);
    EXPECT_FALSE(cache.find(key, 2));
    EXPECT_FALSE(cache.find(key + " ", 0));
    EXPECT_FALSE(cache.find("llvmpipe\n4.6 Mesa\n", 0));
}

// Another key in the file, a cut or grown file, a strange one: linked again, never read as a program.
TEST_F(ProgramCacheTest, ADamagedFileIsNotAProgram) {
    const core::ProgramCache cache(root / "programs");
    cache.keep(key, 0, binary);
    const fs::path file = keptFile();
    const std::string good = read(file);
    std::string otherKey = good;
    otherKey[good.find("SHADOWS")] = 'X';
    const std::pair<const char*, std::function<std::string()>> damages[] = {
        {"another key under this name", [&] { return otherKey; }},
        {"cut in the binary", [&] { return good.substr(0, good.size() - 1); }},
        {"cut in the key", [&] { return good.substr(0, 20); }},
        {"bytes after the binary", [&] { return good + "x"; }},
        {"not a kept program", [&] { return std::string("DMPROG2\n") + good.substr(8); }},
        {"empty", [] { return std::string(); }},
    };
    for (const auto& [what, damaged] : damages) {
        SCOPED_TRACE(what);
        write(file, damaged());
        EXPECT_FALSE(cache.find(key, 0));
    }
    write(file, good);
    EXPECT_TRUE(cache.find(key, 0));
}

TEST_F(ProgramCacheTest, AFolderThatCannotBeWrittenKeepsNothing) {
    write(root / "programs", "a file where the folder would be");
    const core::ProgramCache blocked(root / "programs");
    blocked.keep(key, 0, binary);
    EXPECT_FALSE(blocked.find(key, 0));

    const core::ProgramCache none;
    EXPECT_FALSE(none.keeps());
    none.keep(key, 0, binary);
    EXPECT_FALSE(none.find(key, 0));
}

TEST(ProgramCacheFolder, FollowsTheUsersCacheFolder) {
    struct Case {
        const char* cache;
        const char* home;
        const char* folder;
    };
    const Case cases[] = {
        {"/var/cache/u", "/home/u", "/var/cache/u/dead-mile/programs"},
        {nullptr, "/home/u", "/home/u/.cache/dead-mile/programs"},
        {"relative/cache", "/home/u", "/home/u/.cache/dead-mile/programs"},
        {nullptr, nullptr, ""},
    };
    const std::string savedCache = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    auto set = [](const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        set("XDG_CACHE_HOME", c.cache);
        set("HOME", c.home);
        EXPECT_EQ(core::ProgramCache::defaultFolder(), fs::path(c.folder));
    }
    set("XDG_CACHE_HOME", savedCache.empty() ? nullptr : savedCache.c_str());
    set("HOME", savedHome.empty() ? nullptr : savedHome.c_str());
}

}  // namespace
