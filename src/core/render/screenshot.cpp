/*
 * Captures the last finished frame, repeats its pixels to enlarge it and passes it to the PNG
 * writer, whose result and error text go straight back to the caller.
 */
#include "core/render/screenshot.hpp"

#include "core/render/renderer.hpp"
#include "core/objects/world.hpp"

#include <algorithm>
#include <cstring>

namespace core {

Picture enlarge(const Picture& image, int factor) {
    if (factor <= 1 || image.empty()) return image;
    Picture out{image.width * factor, image.height * factor, {}};
    out.pixels.resize(size_t(out.width) * size_t(out.height) * 4);
    // Integer division picks the source pixel: with factor 3, output columns 3, 4 and 5 read
    // source column 1.
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            std::memcpy(&out.pixels[(size_t(y) * size_t(out.width) + size_t(x)) * 4],
                        &image.pixels[(size_t(y / factor) * size_t(image.width) + size_t(x / factor)) * 4], 4);
    return out;
}

bool captureScreenshot(World& world, const std::string& path, int superSize, std::string& error) {
    Picture frame;
    if (!world.system<RenderSystem>().capture(frame)) {
        error = "no window to capture";
        return false;
    }
    return writePng(enlarge(frame, std::clamp(superSize, 1, 8)), path, error);
}

}  // namespace core
