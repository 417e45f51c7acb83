#include "core/render/world_sprites.hpp"

namespace core {

void WorldSprites::quad(const std::array<Vec3, 4>& c, const Rect& uv, const Color& color, TextureId texture) {
    if (color.a <= 0) return;
    const Vec2 t[4] = {{uv.x, uv.y}, {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height},
                       {uv.x, uv.y + uv.height}};
    if (draws.empty() || draws.back().texture != texture)
        draws.push_back({texture, static_cast<uint32_t>(vertices.size()), 0});
    for (int i : {0, 1, 2, 0, 2, 3}) vertices.push_back({c[static_cast<size_t>(i)], t[i], color});
    draws.back().vertexCount += 6;
}

}  // namespace core
