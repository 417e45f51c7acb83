#include "core/objects/game_object.hpp"
#include "core/physics/physics_world.hpp"

#include <cmath>

namespace core::detail {

namespace {
// Bullet needs an end point; this is far beyond any road.
constexpr float kLongestRay = 1e6f;

struct NearestHit final : btCollisionWorld::RayResultCallback {
    explicit NearestHit(const RayFilter& filter) : filter(filter) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Only stand-alone triggers carry 1; Bullet leaves -1 on bodies.
        if (!filter.hitTriggers && object->getUserIndex3() == 1) return false;
        return filter.ignoreOwner == 0 || object->getUserIndex2() != filter.ignoreOwner;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // Bullet skips whatever lies beyond this fraction, so each accepted hit replaces a farther
        // one.
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        // For a compound, Bullet reports the child as the "triangle".
        child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return result.m_hitFraction;
    }

    RayFilter filter;
    int child = -1;
    btVector3 normal{0, 0, 0};
};
}  // namespace

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, const RayFilter& filter,
                           RaycastHit& hit) {
    syncMoves();
    return castRay(origin, direction, maxDistance, filter, hit);
}

bool PhysicsWorld::castRay(const Vec3& origin, const Vec3& direction, float maxDistance, const RayFilter& filter,
                           RaycastHit& hit) const {
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN fails too.
    if (!(length > 1e-12f) || !std::isfinite(length) || !(maxDistance > 0)) return false;
    const float reach = std::min(maxDistance, kLongestRay);
    const Vec3 end = origin + direction / length * reach;
    NearestHit nearest(filter);
    dynamics_->rayTest(toBt(origin), toBt(end), nearest);
    if (!nearest.hasHit()) return false;
    ColliderRecord* rec = colliderAt(nearest.m_collisionObject, nearest.child);
    if (!rec) return false;
    hit.collider = rec->collider;
    hit.rigidbody = rec->body ? rec->body->rigidbody : nullptr;
    // The fraction is relative to the clamped reach: 0.2 of a 50 unit ray gives 10.
    hit.distance = nearest.m_closestHitFraction * reach;
    hit.point = origin + direction / length * hit.distance;
    hit.normal = nearest.normal.length2() > 0 ? toVec(nearest.normal.normalized()) : -direction / length;
    return true;
}

}  // namespace core::detail
