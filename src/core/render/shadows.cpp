#include "core/render/shadows.hpp"

#include "core/objects/transform.hpp"
#include "core/render/render_components.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace core {

namespace {

constexpr float kAhead = 13;        // metres from the camera to the square's centre
constexpr float kBelowCamera = 4;   // the ground under a chase camera
constexpr float kHalfSide = 20;     // metres; a 768 picture gives 5 cm texels
constexpr float kDepth = 120;       // along the sun, casters behind and in front
constexpr float kWeakestSun = 0.35f;

}  // namespace

Mat4 fitSunShadow(const Camera& camera, const Vec3& sunDirection) {
    const Transform& t = camera.transform();
    Vec3 ahead = t.forward();
    ahead.y = 0;
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : kForward;
    Vec3 focus = t.position() + ahead * kAhead;
    focus.y -= kBelowCamera;

    const Vec3 along = glm::normalize(sunDirection);
    const Vec3 up = std::abs(along.y) > 0.99f ? kForward : kUp;
    const Mat4 view = glm::lookAtLH(focus - along * (kDepth * 0.5f), focus, up);
    const Mat4 projection = glm::orthoLH_NO(-kHalfSide, kHalfSide, -kHalfSide, kHalfSide, 0.0f, kDepth);
    Mat4 viewProjection = projection * view;

    // Moves the picture by less than a texel so the world's origin lands on a texel corner.
    const float texelsPerUnit = kShadowMapSize * 0.5f;
    const Vec4 origin = viewProjection * Vec4(0, 0, 0, 1);
    const Vec2 texels = Vec2(origin) * texelsPerUnit;
    const Vec2 shift = (glm::round(texels) - texels) / texelsPerUnit;
    return glm::translate(Mat4(1.0f), Vec3(shift, 0)) * viewProjection;
}

bool sunCastsShadows(const Vec3& sunColor) { return glm::dot(sunColor, Vec3(0.3f, 0.59f, 0.11f)) >= kWeakestSun; }

void ShadowTexels::add(const ShadowTexels& other) {
    if (other.empty()) return;
    if (empty()) {
        *this = other;
        return;
    }
    x0 = std::min(x0, other.x0);
    y0 = std::min(y0, other.y0);
    x1 = std::max(x1, other.x1);
    y1 = std::max(y1, other.y1);
}

ShadowTexels texelsUnder(const Mat4& lightViewProjection, const Bounds& box) {
    const Bounds seen = box.transformed(lightViewProjection);
    const auto texel = [](float clip) {
        const float at = (std::clamp(clip, -1.0f, 1.0f) * 0.5f + 0.5f) * kShadowMapSize;
        return static_cast<int>(std::floor(at));
    };
    const Vec3 lo = seen.min(), hi = seen.max();
    if (hi.x < -1 || lo.x > 1 || hi.y < -1 || lo.y > 1 || hi.z < -1 || lo.z > 1) return {};
    return {std::max(texel(lo.x) - 1, 0), std::max(texel(lo.y) - 1, 0), std::min(texel(hi.x) + 2, kShadowMapSize),
            std::min(texel(hi.y) + 2, kShadowMapSize)};
}

void ShadowReach::clear(const Mat4& lightViewProjection) {
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 3; ++i) {
            columns_[static_cast<size_t>(c)][i] = lightViewProjection[c][i];
            if (c < 3) absColumns_[static_cast<size_t>(c)][i] = std::abs(lightViewProjection[c][i]);
        }
    rows_.fill(0);
}

// Bounds::transformed along the light, all three axes at once with its sums in
// its order, then the four cell edges at once.
ShadowReach::Cells ShadowReach::cellsUnder(const Bounds& box) const {
    using Whole = int32_t __attribute__((vector_size(16)));
    const Vec3& c = box.center;
    const Vec3& e = box.extents;
    const Lanes center = (columns_[0] * c.x + columns_[1] * c.y) + (columns_[2] * c.z + columns_[3]);
    const Lanes reach = (absColumns_[0] * e.x + absColumns_[1] * e.y) + absColumns_[2] * e.z;
    const Lanes lo = center - reach, hi = center + reach;
    if (hi[2] < -1 || lo[2] > 1) return {};
    // std::clamp and std::floor without the library calls; what lies two cells
    // or more outside the map is clamped to it below anyway.
    const Lanes least = {-2, -2, -2, -2}, most = Lanes{1, 1, 1, 1} * (kCells + 2.0f);
    Lanes at = (__builtin_shufflevector(lo, hi, 0, 1, 4, 5) * 0.5f + 0.5f) * static_cast<float>(kCells);
    at = at < least ? least : most < at ? most : at;
    const Whole whole = __builtin_convertvector(at, Whole);
    const Whole cell = whole + (at < __builtin_convertvector(whole, Lanes));
    return {std::max(cell[0] - 1, 0), std::max(cell[1] - 1, 0), std::min(cell[2] + 1, kCells - 1),
            std::min(cell[3] + 1, kCells - 1)};
}

bool ShadowReach::addCaster(const Bounds& box) {
    const Cells c = cellsUnder(box);
    if (c.x1 < c.x0 || c.y1 < c.y0) return false;
    const uint32_t span = static_cast<uint32_t>((uint64_t{1} << (c.x1 + 1)) - (uint64_t{1} << c.x0));
    for (int y = c.y0; y <= c.y1; ++y) rows_[static_cast<size_t>(y)] |= span;
    return true;
}

bool ShadowReach::reaches(const Bounds& box) const {
    const Cells c = cellsUnder(box);
    if (c.x1 < c.x0) return false;
    const uint32_t span = static_cast<uint32_t>((uint64_t{1} << (c.x1 + 1)) - (uint64_t{1} << c.x0));
    for (int y = c.y0; y <= c.y1; ++y)
        if (rows_[static_cast<size_t>(y)] & span) return true;
    return false;
}

}  // namespace core
