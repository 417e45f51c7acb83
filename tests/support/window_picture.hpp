#pragma once
// The window's last frame written to `path` and read back, for picture tests
// that look at what a player sees; the file stays for a look.
#include "core/net/image.hpp"
#include "core/objects/world.hpp"
#include "core/render/screenshot.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

inline core::Picture captureWindow(core::World& world, const std::string& path) {
    std::string error;
    EXPECT_TRUE(core::captureScreenshot(world, path, 1, error)) << error;
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    core::Picture picture;
    EXPECT_TRUE(core::decodeImage(bytes, picture, error)) << error;
    return picture;
}

}  // namespace testing_support
