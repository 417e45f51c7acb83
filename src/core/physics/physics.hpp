#pragma once
// Rigid bodies, colliders, wheels and ray casts. The Bullet world behind them
// stays in the physics_*.cpp files; nothing here exposes a Bullet type.
//
// The transform is the truth between steps: code may move any object (with or
// without a body, directly or through a parent) and the move is pushed into the
// simulation before the next step; dynamic bodies write their pose back after it.
// Contacts are compared with the previous step's and the new ones delivered as
// OnTriggerEnter / OnCollisionEnter once the step is over.
#include "core/physics/collision.hpp"
#include "core/objects/component.hpp"
#include "core/objects/engine_system.hpp"
#include "core/math/math.hpp"

#include <limits>
#include <memory>

namespace core {

class Physics;
class Transform;
class World;

namespace detail {
struct BodyRecord;
struct ColliderRecord;
class PhysicsWorld;
}  // namespace detail

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody final : public Component {
public:
    float mass = 1;
    float drag = 0;            // linear damping per second
    float angularDrag = 0.05f;
    bool useGravity = true;
    // Any of these may change at run time; they take effect at the next step.
    bool isKinematic = false;
    bool freezeRotation = false;

    static void describe(Describe<Rigidbody>& d);

    // Read and written at once. Zero while the body is not in the simulation.
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    // Degrees per second about each world axis.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& degreesPerSecond);

    // The pose is the object's transform; setting it moves the body there.
    Vec3 position() const;
    Quat rotation() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void MovePosition(const Vec3& p) { setPosition(p); }
    void MoveRotation(const Quat& q) { setRotation(q); }

    // Collected until the next step and applied there with the mass then in
    // force; ignored by kinematic bodies. Force and Acceleration act for one step.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // Falls off linearly to nothing at radius; upwardsModifier lowers the
    // apparent centre of the blast to throw bodies upwards.
    void AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    // In the object's local space. Until set, the volume-weighted centre of the
    // body's solid colliders (the origin when it has none).
    Vec3 centerOfMass() const;
    void setCenterOfMass(const Vec3& local);
    void resetCenterOfMass();
    Vec3 worldCenterOfMass() const;

    bool isSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::PhysicsWorld;
    detail::BodyRecord* record_ = nullptr;
    Vec3 centerOfMass_{0};
    bool centerOfMassSet_ = false;
};

// What a collider is made of, in its object's local space (before scale).
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 center{0};
    Vec3 size{1};          // box
    float radius = 0.5f;   // sphere, capsule
    float height = 2;      // capsule, end to end
    int direction = 1;     // capsule axis: 0 x, 1 y, 2 z
    friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

// Colliders on an object with a Rigidbody, or on its descendants without one of
// their own, move with that body; the others are static (but follow their
// transform when code moves them).
class Collider : public Component {
public:
    bool isTrigger = false;  // may change at run time
    Vec3 center{0};

    // The body this collider moves with: the nearest Rigidbody on its object
    // or an ancestor; null for a static collider.
    Rigidbody* attachedRigidbody() const;
    virtual ColliderShape shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    ColliderShape baseShape(ColliderShape::Kind kind) const;
    template <class D>
    static void describeCollider(D& d) {
        d.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
    }

private:
    friend class detail::PhysicsWorld;
    detail::ColliderRecord* record_ = nullptr;
};

class BoxCollider final : public Collider {
public:
    Vec3 size{1, 1, 1};

    static void describe(Describe<BoxCollider>& d);
    ColliderShape shape() const override;
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;

    static void describe(Describe<SphereCollider>& d);
    ColliderShape shape() const override;
};

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;  // 0 x, 1 y, 2 z

    static void describe(Describe<CapsuleCollider>& d);
    ColliderShape shape() const override;
};

// A ray-cast wheel: a spring along the object's down axis from `center`,
// driven by motor torque and steered about its up axis. It pushes the body it
// belongs to (attachedRigidbody) and touches nothing else.
class WheelCollider final : public Component {
public:
    Vec3 center{0};
    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    float spring = 35000;          // N per unit of compression
    float damper = 4500;           // N per unit per second
    float targetPosition = 0.5f;   // rest point: 0 fully extended, 1 fully compressed
    float forwardStiffness = 1;    // grip along the wheel
    float sidewaysStiffness = 1;   // grip across the wheel
    float motorTorque = 0;
    float brakeTorque = 0;
    float steerAngle = 0;          // degrees about the object's up axis

    static void describe(Describe<WheelCollider>& d);

    Rigidbody* attachedRigidbody() const;
    bool isGrounded() const { return grounded_; }
    float rpm() const { return rpm_; }
    // Centre and rotation of the wheel: down the suspension as far as the
    // ground lets it, steered and spun.
    void GetWorldPose(Vec3& position, Quat& rotation) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::PhysicsWorld;
    float suspensionLength_ = 0;  // hard point to wheel centre, last step
    float spinDegrees_ = 0;
    float rpm_ = 0;
    bool grounded_ = false;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's attached body, if any
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;

    GameObject* gameObject() const;
    Transform* transform() const;
};

enum class QueryTriggers { Collide, Ignore };

class Physics final : public EngineSystem {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    explicit Physics(World& world);
    ~Physics() override;

    Vec3 gravity() const;
    void setGravity(const Vec3& g);

    // The nearest collider along the ray, within maxDistance. A ray that starts
    // inside a collider does not hit that collider. Sees every move made by code
    // so far, also before the next step.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 QueryTriggers triggers = QueryTriggers::Collide);
    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit) {
        return raycast(origin, direction, kInfinity, hit);
    }

    void physicsStep(float dt) override;

    size_t bodyCount() const;
    size_t colliderCount() const;

private:
    friend class Rigidbody;
    friend class Collider;
    friend class WheelCollider;
    std::unique_ptr<detail::PhysicsWorld> impl_;
};

}  // namespace core
