#pragma once
// Inside the physics system: the Bullet world and the records that tie each
// registered component to its Bullet objects. Included by physics_*.cpp only.
#include "core/physics/physics.hpp"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace core::detail {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// Scaled to the object; sizes are kept above a hair so Bullet stays sane.
std::shared_ptr<btCollisionShape> makeShape(const ColliderShape& shape, const Vec3& scale);
float shapeVolume(const ColliderShape& shape, const Vec3& scale);

// What a Bullet object's user index says it belongs to.
enum ObjectKind : int { kKindBody = 1, kKindCollider = 2 };

// A collider's own Bullet shape, scaled to its object, and where it lives:
// a child of its body's compound (solid, on a body) or an object of its own
// (static colliders and every trigger, so triggers never push).
struct ColliderRecord {
    Collider* collider = nullptr;
    uint32_t id = 0;  // new on every registration and trigger switch: a fresh pair enters afresh
    size_t index = 0;  // in PhysicsWorld::colliders_
    BodyRecord* body = nullptr;
    std::shared_ptr<btCollisionShape> shape;
    ColliderShape built;
    Vec3 builtScale{1};
    bool builtTrigger = false;
    bool placed = false;
    uint64_t seenStamp = 0;
    std::unique_ptr<btCollisionObject> object;  // null while a compound child
};

struct BodyRecord {
    Rigidbody* rigidbody = nullptr;
    uint32_t id = 0;
    size_t index = 0;  // in PhysicsWorld::bodies_
    int depth = 0;     // ancestors first when poses are written back
    std::unique_ptr<btRigidBody> body;
    btCompoundShape compound{true, 4};
    std::vector<ColliderRecord*> solids;   // compound children once rebuilt
    std::vector<ColliderRecord*> members;  // every collider attached, triggers too
    // What the compound was last built from, in child order; the shapes stay
    // alive as long as the compound may reach them.
    std::vector<ColliderRecord*> compoundMembers;
    std::vector<std::shared_ptr<btCollisionShape>> compoundShapes;
    Vec3 centerOfMass{0};  // the Bullet origin, in the object's local space
    // One solid collider at the centre of mass is the body's shape by itself;
    // a compound around it would only cost time.
    bool direct = false;
    bool inWorld = false;
    bool shapeDirty = true;
    bool posesDirty = false;
    bool massDirty = true;
    uint64_t seenStamp = 0;
    btVector3 velocityBeforeStep{0, 0, 0};  // what a collision's relative velocity compares
    int wheelCount = 0;  // wheels pushing this body in the current step
    // Applied values, compared with the component's fields each step.
    bool configured = false;
    bool kinematic = false;
    bool gravity = true;
    bool frozen = false;
    float mass = -1;
    float drag = -1, angularDrag = -1, dampingStep = 0;
    // Pushes collected since the last step, in world space; angles in radians.
    btVector3 force{0, 0, 0}, torque{0, 0, 0}, impulse{0, 0, 0}, angularImpulse{0, 0, 0};
    btVector3 velocityChange{0, 0, 0}, angularVelocityChange{0, 0, 0};
};

// Bullet's world, but the step refreshes the boxes of bodies only: a static
// collider's box changes only when code moves it, and the sync updates it
// then. Touching every static box each step kept them all in the broadphase's
// tree of moving things.
class BulletWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i)
            if (!m_collisionObjects[i]->isStaticObject()) updateSingleAabb(m_collisionObjects[i]);
    }
};

// Rays for queries and wheels: the nearest hit, optionally passing over
// triggers and the colliders of one body.
struct RayFilter {
    bool hitTriggers = true;
    int ignoreOwner = 0;
};

class PhysicsWorld {
public:
    PhysicsWorld(World& world);
    ~PhysicsWorld();

    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addWheel(WheelCollider& w);
    void removeWheel(WheelCollider& w);

    void step(float dt);
    // Brings Bullet up to date with every change made by code, once per step.
    void syncFromScene();
    // Between steps, for queries: only what code moved since the last sync, and
    // the bodies the step moved. A collider's new shape or trigger switch waits
    // for the step, as the fields promise; a new or re-parented one syncs it all.
    void syncMoves();
    // The boxes of the bodies the last step moved, for rays cast before the next.
    void refreshBodyBoxes();
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, const RayFilter& filter,
                 RaycastHit& hit);

    Vec3 gravity() const { return gravity_; }
    void setGravity(const Vec3& g);
    Rigidbody* bodyFor(const GameObject& object) const;
    BodyRecord* bodyRecordFor(const GameObject& object) const;
    size_t bodyCount() const { return bodies_.size(); }
    size_t colliderCount() const { return colliders_.size(); }

private:
    struct PairFilter final : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };
    // One contact point between two colliders, the lower id first; the
    // normal points from b towards a.
    struct ContactSample {
        uint64_t key;
        ColliderRecord* a;
        ColliderRecord* b;
        Vec3 point;
        Vec3 normal;
    };
    struct ContactEvent {
        Ref<Collider> a, b;
        Ref<Rigidbody> bodyA, bodyB;
        uint32_t first = 0, count = 0;
        bool trigger = false;
    };

    // Scene -> Bullet.
    void syncCollider(ColliderRecord& rec, bool reattach);
    void pushColliderPose(ColliderRecord& rec, uint64_t stamp);
    void syncBody(BodyRecord& rec);
    void rebuildShape(ColliderRecord& rec, const ColliderShape& shape, const Vec3& scale);
    void place(ColliderRecord& rec);
    void unplace(ColliderRecord& rec);
    void rebuildCompound(BodyRecord& rec);
    void updateChildPoses(BodyRecord& rec);
    btTransform childPose(const BodyRecord& rec, const ColliderRecord& child) const;
    void applyBodyProperties(BodyRecord& rec, float dt);
    void applyPendingForces(BodyRecord& rec);
    void placeBody(BodyRecord& rec, bool teleport);
    void sortBodiesByDepth();
    void freeCollider(ColliderRecord& rec);
    btTransform colliderWorldTransform(const Collider& c) const;
    btTransform bodyWorldTransform(const BodyRecord& rec) const;
    int ownerOf(const ColliderRecord& rec) const;

    // Bullet -> scene.
    void writeBackPoses();
    void stepWheels(float dt);
    void stepWheel(WheelCollider& wheel, BodyRecord* body, float dt);
    // The nearest hit without bringing the scene in first (inside the step).
    bool castRay(const Vec3& origin, const Vec3& direction, float maxDistance, const RayFilter& filter,
                 RaycastHit& hit) const;

    // Contacts, collected after the step and delivered once it is over.
    void collectContacts();
    void deliverContacts();
    void deliverTrigger(Collider& self, Rigidbody* selfBody, Collider& other);
    void deliverCollision(Collider& self, Rigidbody* selfBody);
    void fillCollision(const ContactEvent& e, bool forA);
    ColliderRecord* colliderAt(const btCollisionObject* object, int childIndex) const;

    World& world_;
    Vec3 gravity_{0, -9.81f, 0};
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<BulletWorld> dynamics_;
    PairFilter pairFilter_;
    btEmptyShape emptyShape_;

    std::vector<std::unique_ptr<ColliderRecord>> colliders_;
    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    std::vector<BodyRecord*> bodiesByDepth_;
    std::vector<WheelCollider*> wheels_;
    std::vector<BodyRecord*> wheelBodies_;  // parallel to wheels_, found each step
    std::vector<BodyRecord*> bodyBySlot_;  // GameObject slot -> its registered body
    uint32_t nextId_ = 1;
    bool attachmentsDirty_ = false;
    bool depthOrderDirty_ = false;
    bool aabbsStale_ = false;
    bool registrationsDirty_ = false;  // a collider or body came or went since the last full sync
    float lastStep_ = 0.02f;

    std::vector<ContactSample> samples_;
    std::vector<uint64_t> pairs_, previousPairs_;
    std::vector<ContactEvent> events_;
    std::vector<ContactPoint> eventPoints_;
    Collision collision_;
};

}  // namespace core::detail
