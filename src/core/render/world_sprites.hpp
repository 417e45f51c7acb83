#pragma once
// Textured, coloured quads standing in the 3D scene (3D texts, world-space
// canvases), recorded for one camera. Its pass draws them after the opaque
// meshes with the depth test and blending, so nearer geometry hides them and
// the screen-space sprite batch always paints over them.
#include "core/math/math.hpp"
#include "core/render/sprite_batch.hpp"

#include <array>
#include <vector>

namespace core {

struct WorldSpriteVertex {
    Vec3 position{0};
    Vec2 uv{0};
    Color color;
};

struct WorldSprites {
    std::vector<WorldSpriteVertex> vertices;  // six (two triangles) per quad
    std::vector<SpriteDraw> draws;            // runs of one texture, in the order recorded

    // Corners top-left, top-right, bottom-right, bottom-left.
    void quad(const std::array<Vec3, 4>& corners, const Rect& uv, const Color& color, TextureId texture);
    void clear() {
        vertices.clear();
        draws.clear();
    }
};

}  // namespace core
