#pragma once
// The procedural low-poly meshes everything in the game is built from. Faces
// carry their own normals, so lighting gives the flat, faceted look.
#include "core/math/math.hpp"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace core {

// Unit sizes as the usual engine primitives: cube side 1, sphere diameter 1,
// cylinder and capsule 1 wide and 2 tall, plane 10 × 10 facing +y, quad 1 × 1
// facing -z (towards a camera looking down +z).
enum class MeshKind : uint8_t { Cube, Sphere, Cylinder, Capsule, Plane, Quad };

inline constexpr size_t kMeshKindCount = 6;

constexpr std::array<std::string_view, kMeshKindCount> enumNames(MeshKind) {
    return {"Cube", "Sphere", "Cylinder", "Capsule", "Plane", "Quad"};
}

struct MeshVertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0};
};

// The cube, sphere, cylinder and capsule enclose their inside, so faces turned
// away from the camera never show; the plane and the quad show both sides.
constexpr bool isClosed(MeshKind kind) { return kind != MeshKind::Plane && kind != MeshKind::Quad; }

// A closed mesh under a mirroring (negative) scale, whose winding turns round.
inline bool mirrors(MeshKind kind, const Mat4& model) {
    return isClosed(kind) && glm::determinant(glm::mat3(model)) < 0;
}

struct MeshData {
    std::vector<MeshVertex> vertices;
    // Triangles, clockwise seen from the side their normal faces (x right,
    // y up, z away); corners of one face that agree are shared.
    std::vector<uint16_t> indices;
    Vec3 boundsMin{0}, boundsMax{0};
};

// Built once on first use.
const MeshData& meshData(MeshKind kind);

}  // namespace core
