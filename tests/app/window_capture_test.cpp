// Pictures of real windows: a 2x drawable lays the interface out exactly twice
// as large, and a landscape window keeps the portrait interface in a centred
// column with the world drawn across the sides. Each run gets its own virtual
// display, large enough for the tallest window.
#include "core/net/image.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    double centreX() const { return (left + right) / 2.0; }
};

// The sandbox's HONK button is the only strong red in the lowest quarter (the cars are higher up).
Box redButton(const core::Picture& p) {
    Box b;
    for (int y = p.height * 3 / 4; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* px = &p.pixels[(size_t(y) * size_t(p.width) + size_t(x)) * 4];
            if (px[0] > 150 && px[1] < 70 && px[2] < 70) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
        }
    return b;
}

double lumaSpread(const core::Picture& p, int fromX, int toX) {
    double sum = 0, squares = 0;
    int n = 0;
    for (int y = 0; y < p.height; y += 2)
        for (int x = fromX; x < toX; x += 2) {
            const uint8_t* px = &p.pixels[(size_t(y) * size_t(p.width) + size_t(x)) * 4];
            const double l = 0.3 * px[0] + 0.59 * px[1] + 0.11 * px[2];
            sum += l;
            squares += l * l;
            ++n;
        }
    const double mean = sum / n;
    return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

// Empty picture (and a failure) when the run or the file fails.
core::Picture capture(const std::string& size) {
    const std::string out = ::testing::TempDir() + "window-" + size + ".png";
    std::remove(out.c_str());
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 2400x2200x24\" " +
                                std::string(DM_TEST_BINARY_DIR) + "/dead-mile --scene sandbox --frames 10 --store :memory: " +
                                "--window-size " + size + " --capture " + out + " >/dev/null 2>&1";
    core::Picture picture;
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << command;
        return picture;
    }
    std::ifstream file(out, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string error;
    EXPECT_TRUE(core::decodeImage(bytes, picture, error)) << error;
    return picture;
}

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

TEST(WindowCapture, TwiceTheDrawableSizeDrawsTheInterfaceTwiceAsLargeInThePlace) {
    if (!haveXvfb()) GTEST_SKIP() << "no xvfb-run";
    const core::Picture single = capture("576x1024");
    const core::Picture twice = capture("1152x2048");
    ASSERT_EQ(single.width, 576);
    ASSERT_EQ(twice.width, 1152);
    ASSERT_EQ(twice.height, 2048);
    const Box a = redButton(single), b = redButton(twice);
    ASSERT_GT(a.width(), 10) << "the button shows";
    EXPECT_NEAR(b.left, 2 * a.left, 2);
    EXPECT_NEAR(b.right, 2 * a.right + 1, 2);
    EXPECT_NEAR(b.top, 2 * a.top, 2);
    EXPECT_NEAR(b.bottom, 2 * a.bottom + 1, 2);
}

TEST(WindowCapture, ALandscapeWindowLetterboxesThePortraitInterfaceOverTheWorld) {
    if (!haveXvfb()) GTEST_SKIP() << "no xvfb-run";
    const core::Picture wide = capture("1136x640");
    ASSERT_EQ(wide.width, 1136);
    ASSERT_EQ(wide.height, 640);
    const double scale = 640.0 / 1136.0;  // the portrait layout fitted to the height
    const Box button = redButton(wide);
    EXPECT_NEAR(button.centreX(), 568, 3) << "centred";
    EXPECT_NEAR(button.width(), 300 * scale, 3) << "sized by the column, not the window's width";
    EXPECT_NEAR(button.height(), 100 * scale, 3);
    const int column = int(640 * scale);
    const int side = (1136 - column) / 2;
    EXPECT_GT(lumaSpread(wide, 0, side), 8) << "the world, not bars, fills the left side";
    EXPECT_GT(lumaSpread(wide, 1136 - side, 1136), 8) << "and the right";
}

}  // namespace
