#pragma once
// Turns rectangles, pictures and texts of one UI space into quads. A space
// is y-up; it maps to window pixels directly (screen-space canvases, OnGUI:
// sprite-batch quads) or onto a plane in the 3D scene (world-space canvases,
// 3D texts: quads of a camera's pass, sized for what that camera sees).
#include "core/render/sprite_batch.hpp"
#include "core/render/world_sprites.hpp"
#include "core/ui/text.hpp"
#include "core/ui/text_layout.hpp"
#include "core/ui/ui_font.hpp"
#include "core/ui/ui_layout.hpp"

#include <array>
#include <string_view>
#include <vector>

namespace core {

struct TextStyle {
    float size = 32;  // one em, in the space's units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = false;
    float lineSpacing = 1;
    FontFace face = FontFace::Display;
    // A line that does not wrap and is wider than its box is set smaller, down
    // to this em at the least; 0 leaves it at its size.
    float smallestSize = 0;
};

class UiPainter {
public:
    // The font may be null (no font could be read): texts are then skipped.
    void setTarget(SpriteBatch& batch, FontAtlas* font, TextureId atlas);
    void setSpace(const Affine2& toWindow);
    void setSpace(const Affine2& toPlane, const Mat4& planeToWorld, const Mat4& viewProjection, WorldSprites& out);

    void fill(const Box& box, const Color& color);
    void picture(const Box& box, const Rect& uv, const Color& color, TextureId texture);
    // A plain four-sided shape, e.g. a slanted stroke of a line; the corners in
    // the batch's order (top-left, top-right, bottom-right, bottom-left).
    void quad(const std::array<Vec2, 4>& corners, const Color& color);
    // A text that is drawn every frame passes the layout it keeps, so its
    // lines are broken again only when it changed.
    void text(std::string_view text, const TextStyle& style, const Box& box, const Color& color, TextLayout& layout);
    void text(std::string_view text, const TextStyle& style, const Box& box, const Color& color) {
        // The scratch layout serves texts of every size, so it keeps no size history.
        scratch_.askedPixels = 0;
        this->text(text, style, box, color, scratch_);
    }

    SpriteBatch& batch() const { return *batch_; }

private:
    bool mapCorners(const std::array<Vec2, 4>& corners, std::array<Vec2, 4>& out) const;
    void emit(const Box& box, const Rect& uv, const Color& color, TextureId texture, bool snap);
    void emit(const std::array<Vec2, 4>& corners, const Rect& uv, const Color& color, TextureId texture, bool snap);
    Rect whiteUv() const;
    Vec2 toWindow(Vec2 p, bool& inFront) const;
    bool inFrontOfCamera(Vec2 planePoint) const;
    float pixelsPerUnit(const Box& box) const;
    void layOut(TextLayout& layout, std::string_view text, int pixelSize, FontFace face, float maxWidth, bool wrap);
    // The pixel size a line set at `natural` pixels takes to fit `room` units; lays it out there.
    int fitLine(TextLayout& layout, std::string_view text, const TextStyle& style, int natural, float unitsPerPixel,
                float room, float ppu);

    SpriteBatch* batch_ = nullptr;
    FontAtlas* font_ = nullptr;
    TextureId atlas_ = kWhiteTexture;
    Affine2 space_;
    bool projected_ = false;
    Mat4 planeToClip_{1.0f};
    Mat4 planeToWorld_{1.0f};
    WorldSprites* world_ = nullptr;
    TextLayout scratch_;  // for texts that keep no layout of their own
};

}  // namespace core
