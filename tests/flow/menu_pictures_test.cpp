// Pictures of the menus in a window (under xvfb-run): the main panel and the
// environment choice are drawn, their titles and button labels stand out, and
// the keyboard focus frame shows.
#include "core/net/image.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Rgb {
    int r, g, b;
};

struct Shot {
    core::Picture picture;
    std::string problem;

    Rgb at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * picture.width + static_cast<size_t>(x)) * 4;
        return {picture.pixels[i], picture.pixels[i + 1], picture.pixels[i + 2]};
    }
    // Pixels of a window region (fractions of the picture) that match.
    template <class Match>
    int count(float x0, float y0, float x1, float y1, Match match) const {
        int n = 0;
        for (int y = int(y0 * picture.height); y < int(y1 * picture.height); ++y)
            for (int x = int(x0 * picture.width); x < int(x1 * picture.width); ++x) n += match(at(x, y)) ? 1 : 0;
        return n;
    }
};

// The window starts on the main menu; `replay` (frame, event lines) may lead on from there.
// The keys go by frame and the run ends by game time on the window's real clock: on
// a busy machine the last key comes late, so the panel it opens gets seconds to slide in.
Shot capture(const std::string& name, const std::string& replay) {
    Shot shot;
    const auto dir = std::filesystem::temp_directory_path();
    const auto out = dir / ("dm-menu-" + name + "-" + std::to_string(::getpid()) + ".png");
    const auto script = dir / ("dm-menu-" + name + "-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(script) << replay;
    // Mesa and D-Bus keep a few allocations past exit; not ours to check here.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(DM_TEST_BINARY_DIR) +
                                "/dead-mile --scene MainMenu --seconds 6 --store :memory: --replay " + script.string() +
                                " --capture " + out.string() + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    std::filesystem::remove(script);
    if (status != 0) {
        shot.problem = "the game failed: " + command;
        return shot;
    }
    std::ifstream file(out, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove(out);
    std::string error;
    if (!core::decodeImage(bytes, shot.picture, error)) shot.problem = "unreadable picture: " + error;
    return shot;
}

bool red(Rgb c) { return c.r > 150 && c.g < 90 && c.b < 90; }
bool light(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 190; }
bool green(Rgb c) { return c.g > 120 && c.r < 90 && c.b < 120; }
bool gold(Rgb c) { return c.r > 200 && c.g > 150 && c.b < 110; }

TEST(MenuPictures, TheMainPanelShowsItsTitleLabelsAndTheFocus) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (scripts/test runs the tests under xvfb-run)";
    const Shot s = capture("main", "");
    ASSERT_TRUE(s.problem.empty()) << s.problem;
    EXPECT_GT(s.count(0.1f, 0.08f, 0.9f, 0.22f, red), 2000) << "the red title";
    // The PLAY button: green with its light label, inside a gold focus frame.
    EXPECT_GT(s.count(0.15f, 0.45f, 0.85f, 0.56f, green), 5000);
    EXPECT_GT(s.count(0.35f, 0.47f, 0.65f, 0.54f, light), 300) << "its label";
    EXPECT_GT(s.count(0.1f, 0.44f, 0.9f, 0.57f, gold), 800) << "the focus frame";
    EXPECT_GT(s.count(0.2f, 0.85f, 0.8f, 0.93f, light), 100) << "the EXIT label at the bottom";
}

TEST(MenuPictures, TheEnvironmentChoiceShowsFiveLabelledRoads) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (scripts/test runs the tests under xvfb-run)";
    // Keyboard only: Enter on PLAY, down the equipment panel to its way forward, Enter.
    std::string keys;
    int frame = 20;
    for (const char* key : {"Return", "Down", "Down", "Down", "Return"}) {
        keys += std::to_string(frame) + " keydown " + key + "\n" + std::to_string(frame + 1) + " keyup " + key + "\n";
        frame += 6;
    }
    const Shot s = capture("levels", keys);
    ASSERT_TRUE(s.problem.empty()) << s.problem;
    EXPECT_GT(s.count(0.05f, 0.06f, 0.95f, 0.15f, light), 1500) << "the panel's title";
    for (int row = 0; row < 5; ++row) {
        const float y = (250.0f + 150.0f * static_cast<float>(row)) / 1136.0f;
        EXPECT_GT(s.count(0.3f, y - 0.025f, 0.7f, y + 0.01f, light), 150) << "the label of road " << row + 1;
    }
}

}  // namespace
