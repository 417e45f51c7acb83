#pragma once
// The display font rasterised with FreeType into one atlas picture: glyphs are
// added on demand per pixel size, and a white block in the corner lets plain
// rectangles share the atlas, so a canvas of texts and images is one draw call.
#include "core/net/image.hpp"
#include "core/math/math.hpp"
#include "core/ui/font_face.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace core {

class Log;

inline constexpr char kFontFile[] = "fonts/BebasNeue-Regular.otf";
// The display font has capitals only; a path or an address must keep its case.
inline constexpr char kPlainFontFile[] = "fonts/DejaVuSans.ttf";

class FontAtlas {
public:
    explicit FontAtlas(Log& log);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // False (logged once) when the file is missing or not a font; texts then
    // draw nothing, or in the display face where the plain one is missing.
    bool load(const std::string& path, FontFace face = FontFace::Display);
    bool loaded() const { return faces_[0] != nullptr; }

    // Glyphs are rasterised at a few sizes only, so a text that grows frame by
    // frame (a punch tween) reuses glyphs instead of filling the atlas.
    static int pixelSizeFor(float pixels);
    // While a text's size moves every few frames, its glyphs come from a few
    // coarse sizes at or above it, drawn smaller: a zoom from 6 to 80 pixels
    // would otherwise rasterise some thirty sizes and double the atlas.
    static int movingPixelSizeFor(float pixels);

    // Metrics in pixels at `pixelSize` (one of pixelSizeFor's sizes).
    GlyphInfo glyph(char32_t codepoint, int pixelSize, FontFace face = FontFace::Display);
    LineMetrics metrics(int pixelSize, FontFace face = FontFace::Display);

    const Picture& picture() const { return picture_; }
    // Bumped whenever the picture changes, so its texture is re-uploaded.
    uint64_t version() const { return version_; }
    // The centre of the white block, in atlas pixels.
    Vec2 whiteTexel() const { return {2, 2}; }
    size_t glyphCount() const { return glyphs_.size(); }

private:
    struct Face;
    Face* faceFor(FontFace face) const;
    bool selectSize(Face& face, int pixelSize);
    bool pack(int width, int height, int& x, int& y);
    void reset(int side);
    void grow();

    // A free part of the picture, filled in rows from its top left.
    struct Shelves {
        int left = 0, right = 0, bottom = 0;
        int x = 0, y = 0, rowHeight = 0;
        bool place(int width, int height, int& atX, int& atY);
    };

    Log& log_;
    std::array<std::unique_ptr<Face>, 2> faces_;
    Picture picture_;
    uint64_t version_ = 0;
    // The first side's rows, then, for each doubling, the new strip beside
    // the old picture and the new half below it.
    std::vector<Shelves> areas_;
    std::unordered_map<uint64_t, GlyphInfo> glyphs_;
    std::unordered_map<uint64_t, LineMetrics> metrics_;
};

// Next code point of UTF-8 text; invalid bytes read as U+FFFD.
char32_t nextCodepoint(std::string_view text, size_t& index);

}  // namespace core
