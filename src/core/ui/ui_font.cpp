#include "core/ui/ui_font.hpp"

#include "core/platform/log.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace core {

namespace {
// A menu's texts fit in the first side; a road's signs double it once.
constexpr int kFirstSide = 512;
constexpr int kLargestSide = 2048;
constexpr int kWhiteBlock = 4;
constexpr int kGap = 1;  // empty pixels around a glyph so filtering never reads a neighbour

float fromFixed(FT_Pos value) { return static_cast<float>(value) / 64.0f; }

// Size, face and code point in one key.
uint64_t keyOf(int pixelSize, FontFace face, char32_t codepoint) {
    return (static_cast<uint64_t>(face) << 48) | (static_cast<uint64_t>(pixelSize) << 32) | codepoint;
}
}  // namespace

struct FontAtlas::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int selectedSize = 0;
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

FontAtlas::FontAtlas(Log& log) : log_(log) { reset(kFirstSide); }

FontAtlas::~FontAtlas() = default;

bool FontAtlas::load(const std::string& path, FontFace which) {
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library) != 0) {
        log_.error("Font: FreeType does not start");
        return false;
    }
    if (FT_New_Face(face->library, path.c_str(), 0, &face->face) != 0) {
        log_.errorf("Font: cannot read \"{}\"; texts are not drawn", path);
        return false;
    }
    faces_[static_cast<size_t>(which)] = std::move(face);
    glyphs_.clear();
    metrics_.clear();
    reset(kFirstSide);
    return true;
}

int FontAtlas::pixelSizeFor(float pixels) {
    // Steps widen with size: every pixel up to 24, multiples of 4 up to 64, then multiples of 16.
    // So 50 gives 52, 100 gives 96, and the upper limit 256 stays 256.
    const int p = static_cast<int>(std::lround(std::clamp(pixels, 6.0f, 256.0f)));
    if (p <= 24) return p;
    if (p <= 64) return (p + 2) / 4 * 4;
    return (p + 8) / 16 * 16;
}

int FontAtlas::movingPixelSizeFor(float pixels) {
    static constexpr std::array<int, 11> kSteps{8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256};
    const int exact = pixelSizeFor(pixels);
    return *std::lower_bound(kSteps.begin(), kSteps.end() - 1, exact);
}

void FontAtlas::reset(int side) {
    picture_.format = PixelFormat::Alpha8;
    picture_.width = picture_.height = side;
    picture_.pixels.assign(static_cast<size_t>(side) * side, 0);
    for (int y = 0; y < kWhiteBlock; ++y)
        std::fill_n(picture_.pixels.begin() + static_cast<std::ptrdiff_t>(y) * side, kWhiteBlock, 255);
    areas_ = {{.left = 0, .right = side, .bottom = side, .x = kWhiteBlock + kGap, .rowHeight = kWhiteBlock + kGap}};
    ++version_;
}

// Rows keep their pixel positions in the bigger picture; only quads already
// recorded this frame sample with the old size, for that one frame.
void FontAtlas::grow() {
    const int side = picture_.width;
    Picture grown;
    grown.format = PixelFormat::Alpha8;
    grown.width = grown.height = side * 2;
    grown.pixels.assign(static_cast<size_t>(grown.width) * grown.height, 0);
    for (int row = 0; row < side; ++row)
        std::copy_n(picture_.pixels.begin() + static_cast<std::ptrdiff_t>(row) * side, side,
                    grown.pixels.begin() + static_cast<std::ptrdiff_t>(row) * grown.width);
    picture_ = std::move(grown);
    areas_.push_back({.left = side, .right = 2 * side, .bottom = side, .x = side, .y = 0});
    areas_.push_back({.left = 0, .right = 2 * side, .bottom = 2 * side, .x = 0, .y = side});
}

bool FontAtlas::Shelves::place(int width, int height, int& atX, int& atY) {
    if (width > right - left) return false;
    const bool newRow = x + width > right;
    const int rowY = newRow ? y + rowHeight : y;
    if (rowY + height > bottom) return false;
    if (newRow) {
        x = left;
        y = rowY;
        rowHeight = 0;
    }
    atX = x;
    atY = y;
    x += width;
    rowHeight = std::max(rowHeight, height);
    return true;
}

bool FontAtlas::pack(int width, int height, int& x, int& y) {
    for (Shelves& area : areas_)
        if (area.place(width, height, x, y)) return true;
    return false;
}

FontAtlas::Face* FontAtlas::faceFor(FontFace face) const {
    Face* wanted = faces_[static_cast<size_t>(face)].get();
    return wanted ? wanted : faces_[0].get();
}

bool FontAtlas::selectSize(Face& face, int pixelSize) {
    if (face.selectedSize == pixelSize) return true;
    if (FT_Set_Pixel_Sizes(face.face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    face.selectedSize = pixelSize;
    return true;
}

LineMetrics FontAtlas::metrics(int pixelSize, FontFace which) {
    const uint64_t key = keyOf(pixelSize, which, 0);
    if (auto it = metrics_.find(key); it != metrics_.end()) return it->second;
    Face* face = faceFor(which);
    if (!face || !selectSize(*face, pixelSize)) return {};
    const FT_Size_Metrics& m = face->face->size->metrics;
    LineMetrics lm{fromFixed(m.ascender), fromFixed(m.descender), fromFixed(m.height)};
    metrics_.emplace(key, lm);
    return lm;
}

GlyphInfo FontAtlas::glyph(char32_t codepoint, int pixelSize, FontFace which) {
    const uint64_t key = keyOf(pixelSize, which, codepoint);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Face* face = faceFor(which);
    if (!face || !selectSize(*face, pixelSize) || FT_Load_Char(face->face, codepoint, FT_LOAD_RENDER) != 0) return {};

    const FT_GlyphSlot slot = face->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    GlyphInfo g;
    g.left = static_cast<float>(slot->bitmap_left);
    g.top = static_cast<float>(slot->bitmap_top);
    g.advance = fromFixed(slot->advance.x);
    const int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
    if (w > 0 && h > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        int x = 0, y = 0;
        while (!pack(w + 2 * kGap, h + 2 * kGap, x, y)) {
            if (picture_.width >= kLargestSide) {
                // Only a flood of sizes gets here; starting over costs one frame of wrong glyphs.
                log_.warning("Font: the glyph atlas is full; starting it again");
                glyphs_.clear();
                reset(picture_.width);
                continue;
            }
            grow();
        }
        g.x = x + kGap;
        g.y = y + kGap;
        g.width = w;
        g.height = h;
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                picture_.pixels[static_cast<size_t>(g.y + row) * picture_.width + g.x + col] =
                    bitmap.buffer[row * bitmap.pitch + col];
        ++version_;
    }
    glyphs_.emplace(key, g);
    return g;
}

// Needs i below the text's size. It moves i by at least one byte even on bad input, so a loop over
// the text ends.
char32_t nextCodepoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i++);
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask keeps the lead byte's payload: for C3 A9, C3 leaves 3, and shifting in 29 (hex)
    // gives E9.
    char32_t cp = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed; the next call starts with it.
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

}  // namespace core
