#pragma once
// A text's glyphs broken into lines at one pixel size and width. The text
// that shows it keeps it from frame to frame, so it is made again only when
// the string, the size, the width it wraps in or the font's atlas changed.
#include "core/render/sprite_batch.hpp"
#include "core/ui/font_face.hpp"
#include "core/ui/ui_layout.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct TextLayout {
    struct Placed {
        GlyphInfo glyph;
        float x = 0;  // atlas pixels from the start of its line
    };
    struct Line {
        size_t begin = 0, end = 0;
        float width = 0;
    };

    std::vector<Placed> placed;
    std::vector<Line> lines;
    LineMetrics metrics;

    // What it was made for; a pixel size of 0 means never made.
    std::string text;
    int pixelSize = 0;
    // A line set smaller to fit its box: the size it was fitted from, and the room it had.
    int fittedFrom = 0;
    float fittedRoom = 0;
    FontFace face = FontFace::Display;
    float maxWidth = 0;
    bool wrap = false;
    uint64_t atlasVersion = 0;

    // The size asked for, in pixels, and the frames since it last changed; a
    // size that changes again before it has held kSettleFrames is moving (a
    // zoom, a 3D sign coming closer).
    // A new scale of the space (a resized window) is a jump, not a motion.
    static constexpr int kSettleFrames = 6;
    float askedPixels = 0;
    float askedSpaceScale = 0;
    int framesHeld = kSettleFrames;
    bool moving = false;

    // The glyphs' quads as last drawn, kept while the lines, their box and the
    // space they are drawn in stay: in window pixels on a screen canvas; in
    // the scene, on the text's plane and in the world.
    struct Quad {
        std::array<Vec2, 4> corners;
        Rect uv;
    };
    struct SceneQuad {
        std::array<Vec2, 4> plane;
        std::array<Vec3, 4> world;
        Rect uv;
    };
    struct Drawn {
        bool valid = false;  // cleared whenever the lines are made again
        bool inScene = false;
        Affine2 space;
        Mat4 planeToWorld{1.0f};
        Box box;
        float unitsPerPixel = 0;
        float lineSpacing = 0;
        int alignment = 0;
        Vec2 atlasSide{0};
        std::vector<Quad> quads;
        std::vector<SceneQuad> sceneQuads;

        bool drawnFor(const Affine2& s, bool scene, const Mat4& toWorld, const Box& b, float upp, float spacing,
                      int align, Vec2 side) const {
            return valid && scene == inScene && (!scene || toWorld == planeToWorld) && s.linear == space.linear &&
                   s.offset == space.offset && b.min == box.min && b.max == box.max && upp == unitsPerPixel &&
                   spacing == lineSpacing && align == alignment && side == atlasSide;
        }
    };
    Drawn drawn;

    bool madeFor(std::string_view s, int size, FontFace f, float width, bool wraps, uint64_t version) const {
        // Without wrapping the width changes nothing.
        return pixelSize == size && face == f && wrap == wraps && (!wraps || maxWidth == width) &&
               atlasVersion == version && text == s;
    }
};

}  // namespace core
