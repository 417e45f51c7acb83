#pragma once
// Which renderers some camera sees, computed on the CPU from world bounds and
// camera frusta, so headless runs and tests get OnBecameInvisible too.
#include "core/objects/engine_system.hpp"
#include "core/math/math.hpp"
#include "core/objects/object.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace core {

class GameObject;
class World;

// An axis-aligned box in world space.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};  // half the size

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    static Bounds fromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    // The box around this local box after `m` (rotation and scale included):
    // m * (center, 1), and each axis the absolute sum of the turned half
    // sizes, summed in glm's order, the three axes a lane each; inline, as
    // the passes ask it per renderer.
    Bounds transformed(const Mat4& m) const {
        using Lanes = float __attribute__((vector_size(16)));
        using Bits = uint32_t __attribute__((vector_size(16)));
        const auto column = [&](int c) { return Lanes{m[c][0], m[c][1], m[c][2], 0}; };
        // Clears the sign bits: std::abs, lane by lane, zeros included.
        const auto magnitude = [](Lanes v) { return reinterpret_cast<Lanes>(reinterpret_cast<Bits>(v) & 0x7fffffffu); };
        const Lanes x = column(0), y = column(1), z = column(2);
        const Lanes c = (x * center.x + y * center.y) + (z * center.z + column(3));
        const Lanes e = (magnitude(x * extents.x) + magnitude(y * extents.y)) + magnitude(z * extents.z);
        return {Vec3(c[0], c[1], c[2]), Vec3(e[0], e[1], e[2])};
    }
    void encapsulate(const Bounds& other);
};

// The six planes of a camera's view volume; a plane (n, d) keeps points with
// dot(n, p) + d >= 0.
struct Frustum {
    std::array<Vec4, 6> planes{};

    // From a view-projection matrix with clip depth -w … w.
    static Frustum fromViewProjection(const Mat4& viewProjection);
    // Every pass of the draw list asks this of every renderer: inline, four
    // planes at a time, each plane's sums in glm::dot's order as one at a time.
    // The side planes come first: what lies behind the camera or off to a
    // side is out after them.
    bool intersects(const Bounds& box) const { return keeps(lanes_[0], box) && keeps(lanes_[1], box); }
    bool contains(const Vec3& point) const;

private:
    using Lanes = float __attribute__((vector_size(16)));
    using Mask = int32_t __attribute__((vector_size(16)));
    // The planes lane by lane with their normals' absolute values; the two
    // lanes past the sixth plane keep every box.
    struct Lanes4 {
        Lanes x, y, z, w, ax, ay, az;
    };
    static bool keeps(const Lanes4& p, const Bounds& box) {
        const Vec3& c = box.center;
        const Vec3& e = box.extents;
        const Lanes reach = (p.ax * e.x + p.ay * e.y) + p.az * e.z;
        const Lanes distance = (p.x * c.x + p.y * c.y) + p.z * c.z;
        Mask outside = distance + p.w + reach < 0.0f;
        outside |= __builtin_shufflevector(outside, outside, 2, 3, 0, 1);
        outside |= __builtin_shufflevector(outside, outside, 1, 0, 3, 2);
        return outside[0] == 0;
    }
    std::array<Lanes4, 2> lanes_{};
};

// Raises OnBecameInvisible on every component of a renderer's object when the
// renderer, having been seen at least once, is outside every enabled camera.
// Renderers that are disabled or deactivated are not tested and raise nothing.
class Visibility final : public EngineSystem {
public:
    explicit Visibility(World& world) : world_(world) {}
    void visibility() override;

private:
    World& world_;
    // Kept between frames, so a steady frame allocates nothing.
    std::vector<Frustum> frusta_;
    std::vector<Ref<GameObject>> left_;
};

}  // namespace core
