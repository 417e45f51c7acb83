#include "core/render/shadows.hpp"

#include "core/objects/transform.hpp"
#include "core/render/render_components.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace core {

namespace {

constexpr float kAhead = 13;        // metres from the camera to the square's centre
constexpr float kBelowCamera = 4;   // the ground under a chase camera
constexpr float kHalfSide = 20;     // metres; a 768 picture gives 5 cm texels
// Along the sun: the ground needs 60 m behind and in front of the square's
// middle; the range keeps its place until the middle has moved this far.
constexpr float kDepthSlack = 40;
constexpr float kHalfDepth = 60 + kDepthSlack;
constexpr float kWeakestSun = 0.35f;

int floorDivide(int a, int b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

ShadowWindow fitSunShadow(const Camera& camera, const Vec3& sunDirection, const ShadowWindow* kept) {
    const Transform& t = camera.transform();
    Vec3 ahead = t.forward();
    ahead.y = 0;
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : kForward;
    Vec3 focus = t.position() + ahead * kAhead;
    focus.y -= kBelowCamera;

    ShadowWindow window;
    window.sun = glm::normalize(sunDirection);
    const Vec3 up = std::abs(window.sun.y) > 0.99f ? kForward : kUp;
    const Mat4 turn = glm::lookAtLH(Vec3(0), window.sun, up);
    const Vec3 seen(turn * Vec4(focus, 1));
    constexpr float kTexel = 2 * kHalfSide / kShadowMapSize;
    window.x = static_cast<int>(std::floor(seen.x / kTexel)) - kShadowMapSize / 2;
    window.y = static_cast<int>(std::floor(seen.y / kTexel)) - kShadowMapSize / 2;
    const bool keep = kept && kept->sun == window.sun && std::abs(seen.z - kept->depth) <= kDepthSlack;
    window.depth = keep ? kept->depth : seen.z;
    const Vec3 corner(static_cast<float>(window.x) * kTexel, static_cast<float>(window.y) * kTexel, window.depth);
    const float side = 2 * kHalfSide;
    const Mat4 projection = glm::orthoLH_NO(0.0f, side, 0.0f, side, -kHalfDepth, kHalfDepth);
    window.lightViewProjection = projection * glm::translate(Mat4(1.0f), -corner) * turn;
    return window;
}

bool sunCastsShadows(const Vec3& sunColor) { return glm::dot(sunColor, Vec3(0.3f, 0.59f, 0.11f)) >= kWeakestSun; }

SunTexels::SunTexels(const Mat4& lightViewProjection) {
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 3; ++i) {
            columns_[static_cast<size_t>(c)][i] = lightViewProjection[c][i];
            if (c < 3) absColumns_[static_cast<size_t>(c)][i] = std::abs(lightViewProjection[c][i]);
        }
}

// Bounds::transformed along the light with all three axes at once, as the
// draw list asks it of every caster each frame.
ShadowTexels SunTexels::under(const Bounds& box) const {
    using Whole = int32_t __attribute__((vector_size(16)));
    const Vec3 &c = box.center, &e = box.extents;
    const Lanes center = (columns_[0] * c.x + columns_[1] * c.y) + (columns_[2] * c.z + columns_[3]);
    const Lanes reach = (absColumns_[0] * e.x + absColumns_[1] * e.y) + absColumns_[2] * e.z;
    const Lanes lo = center - reach, hi = center + reach;
    if (hi[0] < -1 || lo[0] > 1 || hi[1] < -1 || lo[1] > 1 || hi[2] < -1 || lo[2] > 1) return {};
    const Lanes least = {-1, -1, -1, -1}, most = {1, 1, 1, 1};
    Lanes clip = __builtin_shufflevector(lo, hi, 0, 1, 4, 5);
    clip = clip < least ? least : most < clip ? most : clip;
    // Never negative, so cutting off the fraction is the floor.
    const Whole at = __builtin_convertvector((clip * 0.5f + 0.5f) * static_cast<float>(kShadowMapSize), Whole);
    return {std::max(at[0] - 1, 0), std::max(at[1] - 1, 0), std::min(at[2] + 2, kShadowMapSize),
            std::min(at[3] + 2, kShadowMapSize)};
}

ShadowTexels texelsUnder(const Mat4& lightViewProjection, const Bounds& box) {
    return SunTexels(lightViewProjection).under(box);
}

void ShadowCells::clear(const ShadowWindow& window) {
    windowX_ = window.x;
    windowY_ = window.y;
    cellX_ = floorDivide(window.x, kCellTexels);
    cellY_ = floorDivide(window.y, kCellTexels);
    std::memset(cells_.data(), 0, sizeof cells_);
}

void ShadowCells::add(const ShadowTexels& texels, uint64_t casterHash) {
    if (texels.empty()) return;
    // From the first cell's corner, so never negative.
    const unsigned offsetX = static_cast<unsigned>(windowX_ - cellX_ * kCellTexels);
    const unsigned offsetY = static_cast<unsigned>(windowY_ - cellY_ * kCellTexels);
    const auto cell = [](unsigned texel) { return static_cast<int>(texel / kCellTexels); };
    const int x0 = cell(offsetX + unsigned(texels.x0)), x1 = cell(offsetX + unsigned(texels.x1 - 1)) + 1;
    const int y0 = cell(offsetY + unsigned(texels.y0)), y1 = cell(offsetY + unsigned(texels.y1 - 1)) + 1;
    at(x0, y0) += casterHash;
    at(x1, y0) -= casterHash;
    at(x0, y1) -= casterHash;
    at(x1, y1) += casterHash;
}

// Each row's running sum over the row below's sums: the same sums, as
// integers wrap alike in any order, for one addition a cell.
void ShadowCells::sumUp() {
    for (int y = 0; y < kSpan; ++y) {
        uint64_t run = 0;
        for (int x = 0; x < kSpan; ++x) {
            run += at(x, y);
            at(x, y) = run + at(x, y - 1);
        }
    }
}

// Runs of changed cells along each row, joined with the run just below when
// they span the same cells.
void ShadowCells::changedSince(const ShadowCells& last, std::vector<ShadowTexels>& out) const {
    const size_t first = out.size();
    const auto texelsOf = [this](int cx0, int cy0, int cx1, int cy1) {
        const auto inside = [](int t) { return std::clamp(t, 0, kShadowMapSize); };
        return ShadowTexels{inside((cellX_ + cx0) * kCellTexels - windowX_), inside((cellY_ + cy0) * kCellTexels - windowY_),
                            inside((cellX_ + cx1) * kCellTexels - windowX_), inside((cellY_ + cy1) * kCellTexels - windowY_)};
    };
    // The cells both frames reach.
    const int dx = cellX_ - last.cellX_, dy = cellY_ - last.cellY_;
    const int xBegin = std::max(0, -dx), xEnd = std::min(kSpan, kSpan - dx);
    const int yBegin = std::max(0, -dy), yEnd = std::min(kSpan, kSpan - dy);
    for (int y = yBegin; y < yEnd; ++y) {
        const uint64_t* now = &at(0, y);
        const uint64_t* was = &last.at(dx, y + dy);
        for (int x = xBegin; x < xEnd;) {
            if (now[x] == was[x]) {
                ++x;
                continue;
            }
            int end = x + 1;
            while (end < xEnd && now[end] != was[end]) ++end;
            const ShadowTexels run = texelsOf(x, y, end, y + 1);
            auto below = std::find_if(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                                      [&run](const ShadowTexels& r) { return r.x0 == run.x0 && r.x1 == run.x1 && r.y1 == run.y0; });
            if (below != out.end()) below->y1 = run.y1;
            else out.push_back(run);
            x = end;
        }
    }
}

uint64_t casterHash(uint8_t mesh, bool mirrored, const Mat4& model) {
    uint64_t h = 0xcbf29ce484222325u ^ (uint64_t{mesh} << 1 | uint64_t{mirrored});
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) h = (h ^ std::bit_cast<uint32_t>(model[c][r])) * 0x100000001b3u;
    return h;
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
