#include "core/render/world_sprites.hpp"

#include <iterator>

namespace core {

void WorldSprites::quad(const std::array<Vec3, 4>& c, const Rect& uv, const Color& color, TextureId texture) {
    if (color.a <= 0) return;
    const Vec2 t[4] = {{uv.x, uv.y}, {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height},
                       {uv.x, uv.y + uv.height}};
    if (draws.empty() || draws.back().texture != texture)
        draws.push_back({texture, static_cast<uint32_t>(vertices.size()), 0});
    // Two triangles, added in one step.
    const WorldSpriteVertex six[6] = {{c[0], t[0], color}, {c[1], t[1], color}, {c[2], t[2], color},
                                      {c[0], t[0], color}, {c[2], t[2], color}, {c[3], t[3], color}};
    vertices.insert(vertices.end(), std::begin(six), std::end(six));
    draws.back().vertexCount += 6;
}

}  // namespace core
