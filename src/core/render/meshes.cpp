#include "core/render/meshes.hpp"

#include <glm/gtc/constants.hpp>

#include <map>

namespace core {

namespace {

// Eight sides keep the faceted look at two thirds of the vertices twelve cost
// (the vertex stage runs on one core of a software rasteriser). A multiple of
// four, so the sides reach ±0.5 on both axes.
constexpr int kSegments = 8;
constexpr int kRings = 6;

class MeshBuilder {
public:
    // Normals point away from `inside` and the corners are put in the order
    // that agrees with them, so the winding of the caller does not matter.
    // Returns the normal, zero for a degenerate triangle (left out).
    Vec3 triangle(Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc, Vec3 inside) {
        Vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-9f) return Vec3(0);
        n = glm::normalize(n);
        if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) {
            n = -n;
            std::swap(b, c);
            std::swap(ub, uc);
        }
        add(a, b, c, ua, ub, uc, n);
        return n;
    }
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside) {
        triangle(a, b, c, {0, 1}, {1, 1}, {1, 0}, inside);
        triangle(a, c, d, {0, 1}, {1, 0}, {0, 0}, inside);
    }
    // A flat four-cornered face: both halves take the first one's normal, so
    // rounding cannot keep them from sharing their corners.
    void flatQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud, Vec3 inside) {
        const Vec3 n = triangle(a, b, c, ua, ub, uc, inside);
        if (n == Vec3(0)) {
            triangle(a, c, d, ua, uc, ud, inside);
            return;
        }
        const Vec3 second = glm::cross(c - a, d - a);
        if (glm::length(second) < 1e-9f) return;
        if (glm::dot(second, n) > 0) add(a, c, d, ua, uc, ud, n);
        else add(a, d, c, ua, ud, uc, n);
    }
    // Shares corners that match exactly (the two triangles of a flat quad), so
    // the vertex stage runs fewer times.
    MeshData finish() {
        MeshData out;
        std::map<std::array<float, 8>, uint16_t> seen;
        for (const MeshVertex& v : mesh.vertices) {
            const std::array<float, 8> key{v.position.x, v.position.y, v.position.z, v.normal.x,
                                           v.normal.y,   v.normal.z,   v.uv.x,       v.uv.y};
            auto [it, added] = seen.try_emplace(key, static_cast<uint16_t>(out.vertices.size()));
            if (added) out.vertices.push_back(v);
            out.indices.push_back(it->second);
        }
        out.boundsMin = out.boundsMax = out.vertices.empty() ? Vec3(0) : out.vertices.front().position;
        for (const MeshVertex& v : out.vertices) {
            out.boundsMin = glm::min(out.boundsMin, v.position);
            out.boundsMax = glm::max(out.boundsMax, v.position);
        }
        return out;
    }
    MeshData mesh;

private:
    void add(Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc, Vec3 n) {
        mesh.vertices.push_back({a, n, ua});
        mesh.vertices.push_back({b, n, ub});
        mesh.vertices.push_back({c, n, uc});
    }
};

Vec3 ring(float angle, float radius, float y) { return {std::cos(angle) * radius, y, std::sin(angle) * radius}; }

float segmentAngle(int i) { return glm::two_pi<float>() * static_cast<float>(i) / kSegments; }

MeshData cube() {
    MeshBuilder b;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-h, h}) {
            Vec3 c[4];
            const float s[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
            for (int i = 0; i < 4; ++i) {
                c[i][axis] = side;
                c[i][(axis + 1) % 3] = s[i][0];
                c[i][(axis + 2) % 3] = s[i][1];
            }
            b.quad(c[0], c[1], c[2], c[3], Vec3(0));
        }
    return b.finish();
}

// A convex surface of revolution about y, around the origin, from a profile of
// (radius, height) points.
MeshData lathe(const std::vector<Vec2>& profile) {
    MeshBuilder b;
    for (size_t p = 0; p + 1 < profile.size(); ++p)
        for (int i = 0; i < kSegments; ++i) {
            float a0 = segmentAngle(i), a1 = segmentAngle(i + 1);
            Vec3 p00 = ring(a0, profile[p].x, profile[p].y), p01 = ring(a1, profile[p].x, profile[p].y);
            Vec3 p10 = ring(a0, profile[p + 1].x, profile[p + 1].y), p11 = ring(a1, profile[p + 1].x, profile[p + 1].y);
            Vec2 u00{float(i) / kSegments, float(p) / float(profile.size() - 1)};
            Vec2 u11{float(i + 1) / kSegments, float(p + 1) / float(profile.size() - 1)};
            // Rows that close at the poles degenerate into single triangles.
            b.flatQuad(p00, p01, p11, p10, u00, {u11.x, u00.y}, u11, {u00.x, u11.y}, Vec3(0));
        }
    return b.finish();
}

std::vector<Vec2> hemisphere(float radius, float centreY, bool top) {
    std::vector<Vec2> points;
    for (int r = 0; r <= kRings / 2; ++r) {
        float t = glm::half_pi<float>() * static_cast<float>(r) / (kRings / 2);
        float y = std::sin(t) * radius;
        points.push_back({std::cos(t) * radius, centreY + (top ? y : -y)});
    }
    return points;
}

MeshData sphere() {
    std::vector<Vec2> profile;
    for (int r = 0; r <= kRings; ++r) {
        float t = glm::pi<float>() * static_cast<float>(r) / kRings;
        profile.push_back({std::sin(t) * 0.5f, -std::cos(t) * 0.5f});
    }
    return lathe(profile);
}

MeshData cylinder() { return lathe({{0, -1}, {0.5f, -1}, {0.5f, 1}, {0, 1}}); }

MeshData capsule() {
    std::vector<Vec2> bottom = hemisphere(0.5f, -0.5f, false), top = hemisphere(0.5f, 0.5f, true);
    std::vector<Vec2> profile(bottom.rbegin(), bottom.rend());
    profile.insert(profile.end(), top.begin(), top.end());
    return lathe(profile);
}

// Ten by ten cells, so lamps light pools on it (lighting runs per vertex).
MeshData plane() {
    MeshBuilder b;
    constexpr int kCells = 10;
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            const float x0 = float(i) - 5, x1 = x0 + 1, z0 = float(j) - 5, z1 = z0 + 1;
            b.quad({x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}, {0, -1, 0});
        }
    // One picture across the whole plane, not one per cell.
    for (MeshVertex& v : b.mesh.vertices) v.uv = {(v.position.x + 5) / 10, (5 - v.position.z) / 10};
    return b.finish();
}

MeshData quad() {
    MeshBuilder b;
    b.triangle({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0, 1});
    b.triangle({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 1}, {1, 0}, {0, 0}, {0, 0, 1});
    return b.finish();
}

}  // namespace

const MeshData& meshData(MeshKind kind) {
    static const std::array<MeshData, kMeshKindCount> meshes = {cube(), sphere(), cylinder(), capsule(), plane(), quad()};
    return meshes[static_cast<size_t>(kind)];
}

}  // namespace core
