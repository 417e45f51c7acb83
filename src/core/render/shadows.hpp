#pragma once
// Where the sun's shadow picture lies: a square of ground around what the
// main camera looks at, seen along the sun.
#include "core/math/math.hpp"
#include "core/render/visibility.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace core {

class Camera;

inline constexpr int kShadowMapSize = 768;

// The square of ground the sun's picture covers. It slides in whole texels
// over a grid fixed to the ground, and a texel keeps its place in the picture
// as the square slides (the picture is read modulo its size, see
// pictureTexel), so a square that moved leaves only the strips it uncovered
// to draw.
struct ShadowWindow {
    // The light's view-projection (clip depth -w … w), x and y -1 … 1 across the square.
    Mat4 lightViewProjection{1.0f};
    // The square's first texel on the ground's grid, along the light's x and y.
    int x = 0, y = 0;
    // The middle of the depth range along the sun, in metres. It stays put
    // while the ground fits in the range: depths drawn under another are not
    // comparable.
    float depth = 0;
    Vec3 sun{0, -1, 0};
};

// Where a texel of the ground's grid lies in the picture, counted from a
// texel that lies at the picture's first.
inline int pictureTexel(int texel, int anchor) {
    const int at = (texel - anchor) % kShadowMapSize;
    return at < 0 ? at + kShadowMapSize : at;
}

// The square over the ground ahead of the camera; keeps `kept`'s depth range
// while the ground still fits in it under the same sun.
ShadowWindow fitSunShadow(const Camera& camera, const Vec3& sunDirection, const ShadowWindow* kept = nullptr);

// A sun whose light barely shows (night) casts no shadow worth a depth pass.
bool sunCastsShadows(const Vec3& sunColor);

// Texels of the sun's picture, in the picture's own rows (bottom up); x0, y0
// inclusive, x1, y1 exclusive.
struct ShadowTexels {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const ShadowTexels&) const = default;
    static constexpr ShadowTexels whole() { return {0, 0, kShadowMapSize, kShadowMapSize}; }
};

// The texels a box's depth can be drawn into, seen along the sun, with a texel
// spare all round; clamped to the picture.
class SunTexels {
public:
    explicit SunTexels(const Mat4& lightViewProjection);
    ShadowTexels under(const Bounds& box) const;

private:
    // The light's matrix column by column, x, y and z of clip space a lane,
    // and the first three columns' absolute values for a box's half sizes.
    using Lanes = float __attribute__((vector_size(16)));
    std::array<Lanes, 4> columns_{};
    std::array<Lanes, 3> absColumns_{};
};
ShadowTexels texelsUnder(const Mat4& lightViewProjection, const Bounds& box);

// What each part of the square shows, on cells fixed to the ground: per cell
// the sum of a hash of every caster whose texels reach it. A cell whose sum
// differs from the last frame's holds a caster that moved, came or went.
class ShadowCells {
public:
    void clear(const ShadowWindow& window);
    void add(const ShadowTexels& texels, uint64_t casterHash);
    // Once the last caster is in.
    void sumUp();
    // The square's texels (ShadowTexels across this frame's square) under
    // cells whose sum differs from `last`'s, as a few rectangles. Cells
    // `last` did not reach are left out: they lie in the uncovered strips.
    void changedSince(const ShadowCells& last, std::vector<ShadowTexels>& out) const;

    static constexpr int kCellTexels = 32;
    // A square off the cells' lines reaches one cell more.
    static constexpr int kSpan = kShadowMapSize / kCellTexels + 1;

private:
    // A row and a column of zeros before the cells spare the sums a test.
    static constexpr int kStride = kSpan + 2;
    uint64_t& at(int x, int y) { return cells_[static_cast<size_t>((y + 1) * kStride + x + 1)]; }
    const uint64_t& at(int x, int y) const { return cells_[static_cast<size_t>((y + 1) * kStride + x + 1)]; }
    int cellX_ = 0, cellY_ = 0;      // the first cell on the ground's grid
    int windowX_ = 0, windowY_ = 0;  // the square's first texel
    // Added at a rectangle's corners, then summed: a caster costs four additions.
    std::array<uint64_t, kStride * kStride> cells_{};
};

// Mesh, winding and where a caster stands: what its depth picture depends on.
uint64_t casterHash(uint8_t mesh, bool mirrored, const Mat4& model);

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
