#pragma once
// Pictures as RGBA8 pixels: decoded from PNG or JPEG bytes (outside input, so the
// size is checked from the header before any pixel is decoded) and written as PNG.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace core {

// Alpha8 holds one coverage byte per pixel, drawn as white at that opacity: a
// glyph atlas needs no colour, and a quarter of the bytes.
enum class PixelFormat : uint8_t { Rgba8, Alpha8 };

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // rows top to bottom, width * height * bytesPerPixel() bytes
    PixelFormat format = PixelFormat::Rgba8;

    bool empty() const { return width == 0 || height == 0; }
    size_t bytesPerPixel() const { return format == PixelFormat::Alpha8 ? 1 : 4; }
};

inline constexpr int kMaxImageSide = 2048;

// PNG and JPEG only, recognised by their magic bytes. On failure `image` is
// left empty and `error` says why.
bool decodeImage(std::span<const uint8_t> bytes, Picture& image, std::string& error);

// Writes to a temporary file beside `path` and renames it into place, so a
// write that is cut off never leaves half a picture under `path`.
bool writePng(const Picture& image, const std::string& path, std::string& error);

}  // namespace core
