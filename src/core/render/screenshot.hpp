#pragma once
// Screen capture to a PNG file: the last finished frame, read back from the renderer.
#include "core/net/image.hpp"

#include <string>

namespace core {

class World;

// Writes the last frame, enlarged `superSize` times in each direction (1 … 8),
// to `path`. False with `error` set headless or when the file cannot be written.
bool captureScreenshot(World& world, const std::string& path, int superSize, std::string& error);

// Each pixel becomes a factor × factor block.
Picture enlarge(const Picture& image, int factor);

}  // namespace core
