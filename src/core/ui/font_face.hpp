#pragma once
// What a text asks of the font: which face, and the pixels of a glyph and of
// a line at one size. Apart from the atlas, so a text's kept layout can hold
// them without the font's header.
#include <array>
#include <cstdint>
#include <string_view>

namespace core {

// The display face has capitals only; the plain one keeps a path's or an address's case.
enum class FontFace : uint8_t { Display, Plain };

constexpr auto enumNames(FontFace) { return std::array<std::string_view, 2>{"Display", "Plain"}; }

struct GlyphInfo {
    // In atlas pixels; an empty bitmap (a blank) has width 0.
    int x = 0, y = 0, width = 0, height = 0;
    float left = 0;  // pen to the bitmap's left edge
    float top = 0;   // baseline up to the bitmap's top edge
    float advance = 0;
};

struct LineMetrics {
    float ascender = 0;   // above the baseline
    float descender = 0;  // below the baseline (negative)
    float lineHeight = 0;
};

}  // namespace core
