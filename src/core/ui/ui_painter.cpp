#include "core/ui/ui_painter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace core {

void UiPainter::setTarget(SpriteBatch& batch, FontAtlas* font, TextureId atlas) {
    batch_ = &batch;
    font_ = font;
    atlas_ = atlas;
}

void UiPainter::setSpace(const Affine2& toWindow) {
    space_ = toWindow;
    projected_ = false;
    world_ = nullptr;
}

void UiPainter::setSpace(const Affine2& toPlane, const Mat4& planeToWorld, const Mat4& viewProjection,
                         WorldSprites& out) {
    space_ = toPlane;
    planeToWorld_ = planeToWorld;
    planeToClip_ = viewProjection * planeToWorld;
    projected_ = true;
    world_ = &out;
}

namespace {

// std::round, half away from zero, without the library call a glyph's eight
// coordinates would make; values from 2^23 up are whole already.
float roundHalfAway(float x) {
    if (!(std::abs(x) < 8388608.0f)) return x;
    const float whole = static_cast<float>(static_cast<int32_t>(x));  // towards zero
    const float rest = x - whole;                                      // exact
    const float r = rest >= 0.5f ? whole + 1 : rest <= -0.5f ? whole - 1 : whole;
    return std::copysign(r, x);
}

}  // namespace

namespace {

std::array<Vec2, 4> boxCorners(const Box& b) { return {Vec2{b.min.x, b.max.y}, b.max, Vec2{b.max.x, b.min.y}, b.min}; }

void snapToPixels(std::array<Vec2, 4>& corners) {
    for (Vec2& corner : corners) corner = {roundHalfAway(corner.x), roundHalfAway(corner.y)};
}

}  // namespace

void UiPainter::emit(const Box& b, const Rect& uv, const Color& color, TextureId texture, bool snap) {
    emit(boxCorners(b), uv, color, texture, snap);
}

void UiPainter::emit(const std::array<Vec2, 4>& corners, const Rect& uv, const Color& color, TextureId texture,
                     bool snap) {
    if (world_) {
        // The scene's quads need the corners in the world; the window only
        // says whether all of them lie in front of the camera.
        std::array<Vec3, 4> at;
        for (size_t i = 0; i < corners.size(); ++i) {
            const Vec2 q = space_.apply(corners[i]);
            if (!inFrontOfCamera(q)) return;
            at[i] = Vec3(planeToWorld_ * Vec4(q, 0, 1));
        }
        world_->quad(at, uv, color, texture);
        return;
    }
    std::array<Vec2, 4> c;
    if (!mapCorners(corners, c)) return;  // reaching behind the camera
    if (snap) snapToPixels(c);  // glyphs drawn at their own size stay sharp
    batch_->quad(c, uv, color, texture);
}

bool UiPainter::inFrontOfCamera(Vec2 q) const {
    // The w of planeToClip_ * (q, 0, 1), summed as glm sums it.
    const float w = (planeToClip_[0].w * q.x + planeToClip_[1].w * q.y) + (planeToClip_[2].w * 0.0f + planeToClip_[3].w);
    return w > 1e-4f;
}

// In a projected space, ndc -1..1 becomes 0..width, and y is flipped because window pixels run
// down. `inFront` is and-ed, so one flag can gather several points; the caller must start it as
// true.
Vec2 UiPainter::toWindow(Vec2 p, bool& inFront) const {
    const Vec2 q = space_.apply(p);
    if (!projected_) return q;
    const Vec4 clip = planeToClip_ * Vec4(q, 0, 1);
    inFront = inFront && clip.w > 1e-4f;
    // At or behind the camera the divide by w would blow up or mirror the point, so a dummy goes
    // back with the flag cleared.
    if (clip.w <= 1e-4f) return Vec2(0);
    const Vec2 ndc = Vec2(clip) / clip.w;
    const Vec2 screen = batch_->screenSize();
    return {(ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y};
}

bool UiPainter::mapCorners(const std::array<Vec2, 4>& corners, std::array<Vec2, 4>& out) const {
    bool inFront = true;
    for (size_t i = 0; i < corners.size(); ++i) out[i] = toWindow(corners[i], inFront);
    return inFront;
}

// Measures one unit upwards from the box's low corner. In a perspective view the density holds for
// that spot; 0 means it lies behind the camera.
float UiPainter::pixelsPerUnit(const Box& box) const {
    bool inFront = true;
    const Vec2 low = toWindow(box.min, inFront), high = toWindow(box.min + Vec2(0, 1), inFront);
    return inFront ? glm::length(high - low) : 0.0f;
}

// Plain quads sample the atlas's white block, so they batch with the glyphs.
Rect UiPainter::whiteUv() const {
    const Vec2 side = batch_->textureSize(atlas_);
    const Vec2 white = font_ ? font_->whiteTexel() : Vec2(0);
    return side.x > 0 ? Rect{white.x / side.x, white.y / side.y, 0, 0} : kFullUv;
}

void UiPainter::fill(const Box& box, const Color& color) {
    picture(box, whiteUv(), color, batch_->textureSize(atlas_).x > 0 ? atlas_ : kWhiteTexture);
}

void UiPainter::quad(const std::array<Vec2, 4>& corners, const Color& color) {
    if (color.a > 0) emit(corners, whiteUv(), color, batch_->textureSize(atlas_).x > 0 ? atlas_ : kWhiteTexture, false);
}

void UiPainter::picture(const Box& box, const Rect& uv, const Color& color, TextureId texture) {
    if (color.a > 0) emit(box, uv, color, texture, false);
}

void UiPainter::layOut(TextLayout& layout, std::string_view text, int pixelSize, FontFace face, float maxWidth,
                       bool wrap) {
    std::vector<TextLayout::Placed>& placed = layout.placed;
    std::vector<TextLayout::Line>& lines = layout.lines;
    placed.clear();
    lines.clear();
    size_t lineStart = 0;
    size_t lastSpace = SIZE_MAX;
    float pen = 0;
    const auto endLine = [&](size_t end, float width, size_t next) {
        lines.push_back({lineStart, end, width});
        lineStart = next;
        lastSpace = SIZE_MAX;
    };
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = nextCodepoint(text, i);
        if (cp == '\n') {
            endLine(placed.size(), pen, placed.size());
            pen = 0;
            continue;
        }
        if (cp < 32) continue;
        const GlyphInfo g = font_->glyph(cp, pixelSize, face);
        if (wrap && pen + g.advance > maxWidth && placed.size() > lineStart) {
            if (cp == ' ') {
                endLine(placed.size(), pen, placed.size());
                pen = 0;
                continue;
            }
            if (lastSpace != SIZE_MAX) {
                // The word in progress moves down whole; the blank before it is dropped.
                const float cut = lastSpace + 1 < placed.size() ? placed[lastSpace + 1].x : pen;
                const size_t next = lastSpace + 1;
                endLine(lastSpace, placed[lastSpace].x, next);
                for (size_t k = next; k < placed.size(); ++k) placed[k].x -= cut;
                pen -= cut;
            } else {
                endLine(placed.size(), pen, placed.size());
                pen = 0;
            }
        }
        if (cp == ' ') lastSpace = placed.size();
        placed.push_back({g, pen});
        pen += g.advance;
    }
    lines.push_back({lineStart, placed.size(), pen});
    layout.metrics = font_->metrics(pixelSize, face);
    layout.text = text;
    layout.pixelSize = pixelSize;
    layout.face = face;
    layout.maxWidth = maxWidth;
    layout.wrap = wrap;
    // Laying out may add glyphs, so the version is read after.
    layout.atlasVersion = font_->version();
    layout.drawn.valid = false;
}

namespace {

int drawnPixelSize(TextLayout& layout, float pixels, float spaceScale) {
    if (spaceScale != layout.askedSpaceScale) {
        layout.askedSpaceScale = spaceScale;
        layout.askedPixels = pixels;
        layout.framesHeld = TextLayout::kSettleFrames;
        layout.moving = false;
    } else if (pixels != layout.askedPixels) {
        if (layout.askedPixels != 0) {
            layout.moving = layout.framesHeld < TextLayout::kSettleFrames;
            layout.framesHeld = 0;
        }
        layout.askedPixels = pixels;
    } else if (layout.framesHeld < TextLayout::kSettleFrames && ++layout.framesHeld == TextLayout::kSettleFrames) {
        layout.moving = false;
    }
    return layout.moving ? FontAtlas::movingPixelSizeFor(pixels) : FontAtlas::pixelSizeFor(pixels);
}

// The pixel sizes the atlas keeps, one step down.
int smallerPixelSize(int pixels) { return pixels <= 24 ? pixels - 1 : pixels <= 64 ? pixels - 4 : pixels - 16; }
}  // namespace

int UiPainter::fitLine(TextLayout& layout, std::string_view text, const TextStyle& style, int natural,
                       float unitsPerPixel, float room, float ppu) {
    const bool kept = layout.fittedFrom == natural && layout.fittedRoom == room &&
                      layout.madeFor(text, layout.pixelSize, style.face, 0, false, font_->version());
    if (kept) return layout.pixelSize;
    const int least = FontAtlas::pixelSizeFor(style.smallestSize * ppu);
    int pixels = natural;
    layOut(layout, text, pixels, style.face, 0, false);
    const auto widest = [&] {
        float w = 0;
        for (const TextLayout::Line& line : layout.lines) w = std::max(w, line.width);
        return w;
    };
    // Set at fewer pixels but drawn at the same scale, so the line shrinks with them.
    while (widest() * unitsPerPixel > room && smallerPixelSize(pixels) >= least) {
        pixels = smallerPixelSize(pixels);
        layOut(layout, text, pixels, style.face, 0, false);
    }
    layout.fittedFrom = natural;
    layout.fittedRoom = room;
    return pixels;
}

namespace {

// Each drawn glyph's box in the text's space and its rectangle in the atlas.
template <class Glyph>
void placeGlyphs(const TextLayout& layout, const TextStyle& style, const Box& box, float unitsPerPixel, Vec2 side,
                 Glyph&& glyph) {
    const LineMetrics& m = layout.metrics;
    const std::vector<TextLayout::Placed>& placed = layout.placed;
    const std::vector<TextLayout::Line>& lines = layout.lines;
    const int column = static_cast<int>(style.alignment) % 3, row = static_cast<int>(style.alignment) / 3;
    const float lineHeight = m.lineHeight * style.lineSpacing;
    const float blockHeight = (static_cast<float>(lines.size()) - 1) * lineHeight + m.ascender - m.descender;
    const float blockTop = row == 0   ? box.max.y
                           : row == 1 ? (box.min.y + box.max.y + blockHeight * unitsPerPixel) * 0.5f
                                      : box.min.y + blockHeight * unitsPerPixel;
    for (size_t l = 0; l < lines.size(); ++l) {
        const TextLayout::Line& line = lines[l];
        const float width = line.width * unitsPerPixel;
        const float x0 = column == 0 ? box.min.x : column == 1 ? (box.min.x + box.max.x - width) * 0.5f : box.max.x - width;
        const float baseline = blockTop - (m.ascender + static_cast<float>(l) * lineHeight) * unitsPerPixel;
        for (size_t k = line.begin; k < line.end; ++k) {
            const GlyphInfo& g = placed[k].glyph;
            if (g.width == 0) continue;
            const float left = x0 + (placed[k].x + g.left) * unitsPerPixel;
            const float top = baseline + g.top * unitsPerPixel;
            glyph(Box{{left, top - static_cast<float>(g.height) * unitsPerPixel},
                      {left + static_cast<float>(g.width) * unitsPerPixel, top}},
                  Rect{static_cast<float>(g.x) / side.x, static_cast<float>(g.y) / side.y,
                       static_cast<float>(g.width) / side.x, static_cast<float>(g.height) / side.y});
        }
    }
}

}  // namespace

void UiPainter::text(std::string_view text, const TextStyle& style, const Box& box, const Color& color,
                     TextLayout& layout) {
    if (!font_ || !font_->loaded() || text.empty() || color.a <= 0 || style.size <= 0) return;
    const float ppu = pixelsPerUnit(box);
    if (ppu <= 0) return;
    // A 3D text's space moves with the camera every frame; only its size tells.
    const float spaceScale = projected_ ? 0.0f : glm::determinant(space_.linear);
    const int natural = drawnPixelSize(layout, style.size * ppu, spaceScale);
    const float unitsPerPixel = style.size / static_cast<float>(natural);
    const float maxWidth = box.size().x / unitsPerPixel;
    const bool fits = style.smallestSize > 0 && !style.wrap;
    const int pixelSize = fits ? fitLine(layout, text, style, natural, unitsPerPixel, box.size().x, ppu) : natural;
    if (!fits && !layout.madeFor(text, pixelSize, style.face, maxWidth, style.wrap, font_->version())) {
        layOut(layout, text, pixelSize, style.face, maxWidth, style.wrap);
        layout.fittedFrom = 0;
    }
    const Vec2 side = batch_->textureSize(atlas_);
    if (side.x <= 0) return;
    const bool snap = !projected_ && space_.linear[0][1] == 0 && space_.linear[1][0] == 0;
    // A text mostly stands still in its space: its quads are placed again
    // only when its lines, box or space changed.
    TextLayout::Drawn& drawn = layout.drawn;
    const int alignment = static_cast<int>(style.alignment);
    if (!drawn.drawnFor(space_, projected_, planeToWorld_, box, unitsPerPixel, style.lineSpacing, alignment, side)) {
        drawn.quads.clear();
        drawn.sceneQuads.clear();
        placeGlyphs(layout, style, box, unitsPerPixel, side, [&](const Box& quad, const Rect& uv) {
            const std::array<Vec2, 4> corners = boxCorners(quad);
            if (projected_) {
                TextLayout::SceneQuad& q = drawn.sceneQuads.emplace_back();
                q.uv = uv;
                for (size_t i = 0; i < corners.size(); ++i) {
                    q.plane[i] = space_.apply(corners[i]);
                    q.world[i] = Vec3(planeToWorld_ * Vec4(q.plane[i], 0, 1));
                }
                return;
            }
            TextLayout::Quad& q = drawn.quads.emplace_back();
            q.uv = uv;
            mapCorners(corners, q.corners);
            if (snap) snapToPixels(q.corners);
        });
        drawn.valid = true;
        drawn.inScene = projected_;
        drawn.space = space_;
        drawn.planeToWorld = planeToWorld_;
        drawn.box = box;
        drawn.unitsPerPixel = unitsPerPixel;
        drawn.lineSpacing = style.lineSpacing;
        drawn.alignment = alignment;
        drawn.atlasSide = side;
    }
    for (const TextLayout::Quad& q : drawn.quads) batch_->quad(q.corners, q.uv, color, atlas_);
    // The camera moves every frame: a scene quad reaching behind it is left out.
    for (const TextLayout::SceneQuad& q : drawn.sceneQuads)
        if (std::all_of(q.plane.begin(), q.plane.end(), [&](Vec2 p) { return inFrontOfCamera(p); }))
            world_->quad(q.world, q.uv, color, atlas_);
}

}  // namespace core
