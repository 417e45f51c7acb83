#pragma once
// Where the sun's shadow picture lies: a square of ground around what the
// main camera looks at, seen along the sun.
#include "core/math/math.hpp"
#include "core/render/visibility.hpp"

#include <array>
#include <cstdint>

namespace core {

class Camera;

inline constexpr int kShadowMapSize = 768;

// The light's view-projection (clip depth -w … w) over the ground ahead of the
// camera, snapped to whole texels so shadow edges hold still as it moves.
Mat4 fitSunShadow(const Camera& camera, const Vec3& sunDirection);

// A sun whose light barely shows (night) casts no shadow worth a depth pass.
bool sunCastsShadows(const Vec3& sunColor);

// Texels of the sun's picture, in the picture's own rows (bottom up); x0, y0
// inclusive, x1, y1 exclusive.
struct ShadowTexels {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const ShadowTexels&) const = default;
    static constexpr ShadowTexels whole() { return {0, 0, kShadowMapSize, kShadowMapSize}; }
    void add(const ShadowTexels& other);
};

// The texels a box's depth can be drawn into, seen along the sun, with a texel
// spare all round; clamped to the picture.
ShadowTexels texelsUnder(const Mat4& lightViewProjection, const Bounds& box);

// Where in the sun's picture some caster stands, on a coarse grid over the
// picture. Along the sun a shadow never leaves its caster's outline, so a
// receiver whose outline touches no marked cell is drawn without reading the
// picture: far road, far scenery, open ground.
class ShadowReach {
public:
    void clear(const Mat4& lightViewProjection);
    // True when the caster marked some cell: its own box then reaches a
    // caster (itself) without being looked up again.
    bool addCaster(const Bounds& box);
    bool reaches(const Bounds& box) const;

    static constexpr int kCells = 32;

private:
    struct Cells {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // empty when x1 < x0
    };
    // The cells under a box seen along the sun, one cell wider all round for
    // the filter and the offset along the normal.
    Cells cellsUnder(const Bounds& box) const;

    // The light's matrix column by column, x, y and z of clip space a lane,
    // and the first three columns' absolute values for a box's half sizes.
    using Lanes = float __attribute__((vector_size(16)));
    std::array<Lanes, 4> columns_{};
    std::array<Lanes, 3> absColumns_{};
    std::array<uint32_t, kCells> rows_{};  // bit x of row y: cell (x, y) holds a caster
};

}  // namespace core
