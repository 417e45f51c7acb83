#include "core/physics/physics_world.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"

#include <algorithm>
#include <cmath>

namespace core::detail {

namespace {

// Counts the ancestors, so a root has depth 0 and a parent is less deep than its children.
int depthOf(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
    return depth;
}

// A rotation reads back from the matrix with float noise; only a real change of
// scale rebuilds a shape.
bool sameScale(const Vec3& a, const Vec3& b) {
    // The tolerance is relative to a, but absolute below 1: at scale 100 a difference of 0.001
    // still passes, at 0.5 only 0.00001.
    const Vec3 d = glm::abs(a - b);
    return d.x <= 1e-5f * std::max(1.0f, std::abs(a.x)) && d.y <= 1e-5f * std::max(1.0f, std::abs(a.y)) &&
           d.z <= 1e-5f * std::max(1.0f, std::abs(a.z));
}

bool sameTransform(const btTransform& a, const btTransform& b) {
    // The limit is on the squared distance, so origins may differ by 1e-6. The absolute value of
    // the dot product is used because q and -q are the same rotation.
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1) < 1e-7f;
}

// Bullet damps as v *= (1 - d)^dt; a drag of k per second means v /= 1 + k dt.
float bulletDamping(float drag, float dt) {
    // Solving (1 - d)^dt = 1 / (1 + k dt) for d gives the line below. With k = 1 and dt = 0.02, d
    // is about 0.63, and one step keeps 0.37^0.02, about 0.98, of the speed, which is 1 / 1.02. A
    // zero dt would divide by zero, so it means no damping.
    if (drag <= 0 || dt <= 0) return 0;
    return std::clamp(1.0f - std::pow(1.0f + dt * drag, -1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

bool PhysicsWorld::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    // Owners are body ids, 0 for static colliders: a pair needs a body on one
    // side, and a body's parts never meet each other.
    const int ownerA = static_cast<btCollisionObject*>(a->m_clientObject)->getUserIndex2();
    const int ownerB = static_cast<btCollisionObject*>(b->m_clientObject)->getUserIndex2();
    // Owners 0 and 0 are rejected, as are 5 and 5; 5 and 0 or 5 and 7 may collide.
    return (ownerA != 0 || ownerB != 0) && ownerA != ownerB;
}

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
    // Bullet's default pools take 4096 contact manifolds and pair algorithms
    // (some 4 MB) up front; a run meets far fewer at once, and any beyond a
    // pool come from the heap.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    // Triggers and scenery moved by code each step would otherwise query the
    // whole tree one by one; the step's pass finds their pairs at once.
    broadphase->m_deferedcollide = true;
    broadphase_ = std::move(broadphase);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<BulletWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          configuration_.get());
    dynamics_->setGravity(toBt(gravity_));
    dynamics_->getPairCache()->setOverlapFilterCallback(&pairFilter_);
    // Room for a busy road up front; the buffers only ever grow.
    samples_.reserve(512);
    pairs_.reserve(256);
    previousPairs_.reserve(256);
    events_.reserve(64);
    eventPoints_.reserve(256);
    collision_.contacts.reserve(16);
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave first; whatever is left only loses its link.
    for (auto& c : colliders_) {
        // Bullet holds raw pointers to these objects, so they leave the world before their records
        // are freed.
        if (c->object) dynamics_->removeCollisionObject(c->object.get());
        c->collider->record_ = nullptr;
    }
    for (auto& b : bodies_) {
        if (b->inWorld) dynamics_->removeRigidBody(b->body.get());
        b->rigidbody->record_ = nullptr;
    }
}

// ---- Registration -----------------------------------------------------------

void PhysicsWorld::addBody(Rigidbody& rb) {
    const uint32_t slot = rb.gameObject().slot();
    if (slot < bodyBySlot_.size() && bodyBySlot_[slot]) {
        world_.log().errorf("'{}' has a second Rigidbody; only the first one moves it", rb.gameObject().name);
        return;
    }
    auto rec = std::make_unique<BodyRecord>();
    rec->rigidbody = &rb;
    rec->id = nextId_++;
    rec->index = bodies_.size();
    rec->depth = depthOf(rb.transform());
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &emptyShape_, btVector3(0.1f, 0.1f, 0.1f));
    rec->body = std::make_unique<btRigidBody>(info);
    rec->body->setUserPointer(rec.get());
    rec->body->setUserIndex(kKindBody);
    rec->body->setUserIndex2(static_cast<int>(rec->id));
    // Gravity is set per body, so re-adding one never resets it.
    rec->body->setFlags(rec->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (bodyBySlot_.size() <= slot) bodyBySlot_.resize(slot + 1, nullptr);
    bodyBySlot_[slot] = rec.get();
    rb.record_ = rec.get();
    bodiesByDepth_.push_back(rec.get());
    bodies_.push_back(std::move(rec));
    depthOrderDirty_ = true;
    attachmentsDirty_ = true;
    registrationsDirty_ = true;
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    BodyRecord* rec = rb.record_;
    if (!rec) return;
    if (rec->inWorld) dynamics_->removeRigidBody(rec->body.get());
    for (ColliderRecord* m : rec->members) {
        if (m->object) dynamics_->removeCollisionObject(m->object.get());
        m->object.reset();
        m->placed = false;
        m->body = nullptr;
    }
    bodyBySlot_[rb.gameObject().slot()] = nullptr;
    std::erase(bodiesByDepth_, rec);
    const size_t index = rec->index;
    if (index + 1 != bodies_.size()) {
        bodies_[index] = std::move(bodies_.back());
        bodies_[index]->index = index;
    }
    bodies_.pop_back();
    rb.record_ = nullptr;
    attachmentsDirty_ = true;
    registrationsDirty_ = true;
}

void PhysicsWorld::addCollider(Collider& c) {
    auto rec = std::make_unique<ColliderRecord>();
    rec->collider = &c;
    rec->id = nextId_++;
    rec->index = colliders_.size();
    rec->builtTrigger = c.isTrigger;
    c.record_ = rec.get();
    colliders_.push_back(std::move(rec));
    registrationsDirty_ = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
    ColliderRecord* rec = c.record_;
    if (!rec) return;
    // Must run while rec->body is still set: a solid is taken out of its body's solids through
    // that link.
    unplace(*rec);
    if (rec->body) std::erase(rec->body->members, rec);
    const size_t index = rec->index;
    if (index + 1 != colliders_.size()) {
        colliders_[index] = std::move(colliders_.back());
        colliders_[index]->index = index;
    }
    colliders_.pop_back();
    c.record_ = nullptr;
}

void PhysicsWorld::addWheel(WheelCollider& w) {
    // A wheel starts with its suspension fully extended; a negative distance counts as 0.
    w.suspensionLength_ = std::max(w.suspensionDistance, 0.0f);
    wheels_.push_back(&w);
}

void PhysicsWorld::removeWheel(WheelCollider& w) {
    w.grounded_ = false;
    std::erase(wheels_, &w);
}

BodyRecord* PhysicsWorld::bodyRecordFor(const GameObject& object) const {
    // The walk starts at the object itself, so its own body wins over one on an ancestor.
    for (const Transform* t = &object.transform; t; t = t->parent()) {
        const uint32_t slot = t->gameObject().slot();
        if (slot < bodyBySlot_.size() && bodyBySlot_[slot]) return bodyBySlot_[slot];
    }
    return nullptr;
}

Rigidbody* PhysicsWorld::bodyFor(const GameObject& object) const {
    BodyRecord* rec = bodyRecordFor(object);
    return rec ? rec->rigidbody : nullptr;
}

void PhysicsWorld::setGravity(const Vec3& g) {
    // Bodies opt out of Bullet's world gravity, so those that use gravity get the new value one by
    // one.
    gravity_ = g;
    dynamics_->setGravity(toBt(g));
    for (auto& b : bodies_)
        if (b->gravity) b->body->setGravity(toBt(g));
}

// ---- Scene -> Bullet --------------------------------------------------------

void PhysicsWorld::syncFromScene() {
    const bool reattach = attachmentsDirty_;
    attachmentsDirty_ = false;
    registrationsDirty_ = false;
    for (auto& c : colliders_) syncCollider(*c, reattach);
    for (BodyRecord* b : bodiesByDepth_) syncBody(*b);
    if (depthOrderDirty_) sortBodiesByDepth();
}

void PhysicsWorld::syncMoves() {
    if (registrationsDirty_ || attachmentsDirty_) {
        syncFromScene();
    } else {
        for (auto& c : colliders_)
            if (c->collider->transform().changeStamp() != c->seenStamp) syncCollider(*c, false);
        for (BodyRecord* b : bodiesByDepth_) syncBody(*b);
        if (depthOrderDirty_) sortBodiesByDepth();
    }
    refreshBodyBoxes();
}

void PhysicsWorld::refreshBodyBoxes() {
    if (!aabbsStale_) return;
    dynamics_->updateAabbs();
    aabbsStale_ = false;
}

void PhysicsWorld::syncCollider(ColliderRecord& rec, bool reattach) {
    Collider& c = *rec.collider;
    const Transform& t = c.transform();
    const uint64_t stamp = t.changeStamp();
    bool moved = stamp != rec.seenStamp;
    if (moved || reattach) {
        BodyRecord* body = bodyRecordFor(c.gameObject());
        if (body != rec.body) {
            unplace(rec);
            if (rec.body) std::erase(rec.body->members, &rec);
            rec.body = body;
            if (body) body->members.push_back(&rec);
        }
    }
    if (c.isTrigger != rec.builtTrigger) {
        unplace(rec);
        rec.builtTrigger = c.isTrigger;
        rec.id = nextId_++;
    }
    const ColliderShape shape = c.shape();
    const Vec3 scale = moved || !rec.shape ? t.lossyScale() : rec.builtScale;
    if (!rec.shape || shape != rec.built || !sameScale(scale, rec.builtScale)) rebuildShape(rec, shape, scale);
    if (!rec.placed) {
        place(rec);
        moved = true;
    }
    if (moved) pushColliderPose(rec, stamp);
}

void PhysicsWorld::pushColliderPose(ColliderRecord& rec, uint64_t stamp) {
    if (rec.object) {
        rec.object->setWorldTransform(colliderWorldTransform(*rec.collider));
        dynamics_->updateSingleAabb(rec.object.get());
    } else if (rec.body) {
        rec.body->posesDirty = true;
    }
    rec.seenStamp = stamp;
}

void PhysicsWorld::place(ColliderRecord& rec) {
    // Only solids with a body join its shape. The rest get a static object, and triggers among
    // them give no contact response.
    if (rec.body && !rec.builtTrigger) {
        rec.body->solids.push_back(&rec);
        rec.body->shapeDirty = true;
    } else {
        rec.object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *rec.object;
        o.setCollisionShape(rec.shape.get());
        o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                            (rec.builtTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        o.setUserPointer(&rec);
        o.setUserIndex(kKindCollider);
        // PairFilter and NearestHit read this index, so a trigger on a body neither pairs with
        // that body's other parts nor stops a ray that ignores it.
        o.setUserIndex2(ownerOf(rec));
        o.setUserIndex3(rec.builtTrigger ? 1 : 0);
        o.setWorldTransform(colliderWorldTransform(*rec.collider));
        dynamics_->addCollisionObject(&o);
    }
    rec.placed = true;
}

void PhysicsWorld::unplace(ColliderRecord& rec) {
    if (!rec.placed) return;
    if (rec.object) {
        dynamics_->removeCollisionObject(rec.object.get());
        rec.object.reset();
    } else if (rec.body) {
        // The body's Bullet shape may still contain this collider until syncBody sees shapeDirty
        // and rebuilds it.
        std::erase(rec.body->solids, &rec);
        rec.body->shapeDirty = true;
    }
    rec.placed = false;
}

void PhysicsWorld::rebuildShape(ColliderRecord& rec, const ColliderShape& shape, const Vec3& scale) {
    // A shape in use cannot change type under Bullet's cached pair algorithms.
    unplace(rec);
    // The caller has to place the collider again, as syncCollider does right after this.
    rec.shape = makeShape(shape, scale);
    rec.built = shape;
    rec.builtScale = scale;
}

int PhysicsWorld::ownerOf(const ColliderRecord& rec) const {
    return rec.body ? static_cast<int>(rec.body->id) : 0;
}

btTransform PhysicsWorld::colliderWorldTransform(const Collider& c) const {
    const Transform& t = c.transform();
    return btTransform(toBt(t.rotation()), toBt(t.transformPoint(c.center)));
}

btTransform PhysicsWorld::bodyWorldTransform(const BodyRecord& rec) const {
    const Transform& t = rec.rigidbody->transform();
    // Bullet puts a body's origin at its centre of mass, so this pose differs from the Transform's
    // position whenever that centre is not zero.
    return btTransform(toBt(t.rotation()), toBt(t.transformPoint(rec.centerOfMass)));
}

void PhysicsWorld::syncBody(BodyRecord& rec) {
    Rigidbody& rb = *rec.rigidbody;
    const uint64_t stamp = rb.transform().changeStamp();
    bool moved = stamp != rec.seenStamp;
    if (moved) {
        const int depth = depthOf(rb.transform());
        if (depth != rec.depth) {
            rec.depth = depth;
            depthOrderDirty_ = true;
        }
    }
    // shapeDirty is tested first because compoundMembers may still point to a removed collider
    // while it is set. A direct body has no compound children, so updateChildPoses could not apply
    // an offset.
    if (!rec.shapeDirty && rec.posesDirty && rec.direct &&
        !sameTransform(childPose(rec, *rec.compoundMembers.front()), btTransform::getIdentity()))
        rec.shapeDirty = true;  // the collider moved off the centre: it needs the compound now
    // Bullet picks collision groups when a body is added, from its static and kinematic flags, so
    // a kinematic switch needs a re-add just as a new shape does.
    const bool readd = !rec.inWorld || rec.shapeDirty || !rec.configured || rb.isKinematic != rec.kinematic;
    if (readd && rec.inWorld) {
        dynamics_->removeRigidBody(rec.body.get());
        rec.inWorld = false;
    }
    if (rec.shapeDirty) {
        rebuildCompound(rec);
        // A rebuild can shift the centre of mass, and with it the Bullet pose, even if the
        // Transform stood still.
        moved = true;
    } else if (rec.posesDirty) {
        updateChildPoses(rec);
    }
    rec.posesDirty = false;
    // Runs before addRigidBody, so that the body enters the world with its final flags and mass.
    applyBodyProperties(rec, lastStep_);
    if (moved || !rec.inWorld) placeBody(rec, !rec.inWorld || !rec.kinematic);
    if (!rec.inWorld) {
        dynamics_->addRigidBody(rec.body.get());
        rec.inWorld = true;
    } else if (moved) {
        dynamics_->updateSingleAabb(rec.body.get());
    }
    rec.seenStamp = stamp;
}

void PhysicsWorld::rebuildCompound(BodyRecord& rec) {
    Rigidbody& rb = *rec.rigidbody;
    const Transform& t = rb.transform();
    while (rec.compound.getNumChildShapes() > 0) rec.compound.removeChildShapeByIndex(rec.compound.getNumChildShapes() - 1);
    // Copied in the order the children are added below, so child i of the compound is
    // compoundMembers[i]. updateChildPoses relies on that.
    rec.compoundMembers = rec.solids;
    rec.compoundShapes.clear();
    if (rb.centerOfMassSet_) {
        rec.centerOfMass = rb.centerOfMass_;
    } else {
        // Without an explicit centre of mass, the collider centres are averaged by volume in the
        // body's local space. Volumes 1 at x = 0 and 3 at x = 4 give x = 12 / 4 = 3. No volume at
        // all gives the body's origin.
        Vec3 weighted{0};
        float total = 0;
        for (ColliderRecord* s : rec.solids) {
            const float volume = shapeVolume(s->built, s->builtScale);
            weighted += t.inverseTransformPoint(s->collider->transform().transformPoint(s->collider->center)) * volume;
            total += volume;
        }
        rec.centerOfMass = total > 0 ? weighted / total : Vec3(0);
    }
    // Holding the shapes here keeps one that rebuildShape replaces alive while Bullet still points
    // to it.
    for (ColliderRecord* s : rec.solids) rec.compoundShapes.push_back(s->shape);
    // A single collider that sits exactly on the centre of mass needs no compound around it.
    // childPose depends on centerOfMass, so that is settled first.
    rec.direct = rec.solids.size() == 1 && sameTransform(childPose(rec, *rec.solids[0]), btTransform::getIdentity());
    if (rec.direct) {
        rec.body->setCollisionShape(rec.solids[0]->shape.get());
    } else {
        for (ColliderRecord* s : rec.solids) rec.compound.addChildShape(childPose(rec, *s), s->shape.get());
        rec.body->setCollisionShape(rec.solids.empty() ? static_cast<btCollisionShape*>(&emptyShape_) : &rec.compound);
    }
    rec.shapeDirty = false;
    rec.massDirty = true;
}

btTransform PhysicsWorld::childPose(const BodyRecord& rec, const ColliderRecord& child) const {
    // Maps collider space into the body's centre of mass space, using the Transforms and not
    // Bullet's own pose.
    return bodyWorldTransform(rec).inverse() * colliderWorldTransform(*child.collider);
}

void PhysicsWorld::updateChildPoses(BodyRecord& rec) {
    bool changed = false;
    for (int i = 0; i < rec.compound.getNumChildShapes(); ++i) {
        const btTransform child = childPose(rec, *rec.compoundMembers[static_cast<size_t>(i)]);
        if (sameTransform(child, rec.compound.getChildTransform(i))) continue;
        // Passing false puts off the bounds update, which is then done once after the loop.
        rec.compound.updateChildTransform(i, child, false);
        changed = true;
    }
    if (changed) rec.compound.recalculateLocalAabb();
}

void PhysicsWorld::applyBodyProperties(BodyRecord& rec, float dt) {
    Rigidbody& rb = *rec.rigidbody;
    btRigidBody& b = *rec.body;
    bool gravityDirty = false;
    if (!rec.configured || rb.isKinematic != rec.kinematic) {
        // A switch stops the body; the first setting keeps what code gave it.
        if (rec.configured) {
            b.setLinearVelocity(btVector3(0, 0, 0));
            b.setAngularVelocity(btVector3(0, 0, 0));
        }
        rec.configured = true;
        rec.kinematic = rb.isKinematic;
        if (rec.kinematic) {
            b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            // Leaving kinematic mode also lifts DISABLE_DEACTIVATION, so the body can fall asleep
            // again.
            b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            b.forceActivationState(ACTIVE_TAG);
            b.setDeactivationTime(0);
        }
        rec.massDirty = true;
    }
    float mass = rb.mass;
    // This form also catches NaN. Once rec.mass holds the fallback, the error is not logged again
    // each sync.
    if (!(mass > 0)) {
        if (rec.mass != 0.001f)
            world_.log().errorf("Rigidbody on '{}': mass {} is not positive, using 0.001", rb.gameObject().name, mass);
        mass = 0.001f;
    }
    if (rec.massDirty || mass != rec.mass || rb.freezeRotation != rec.frozen) {
        rec.mass = mass;
        rec.frozen = rb.freezeRotation;
        rec.massDirty = false;
        if (rec.kinematic) {
            b.setMassProps(0, btVector3(0, 0, 0));
        } else {
            btVector3 inertia(0, 0, 0);
            // Zero inertia makes Bullet use a zero inverse, so a frozen body does not turn.
            if (!rec.frozen) {
                if (rec.solids.empty())
                    inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
                else
                    rec.body->getCollisionShape()->calculateLocalInertia(mass, inertia);
            }
            b.setMassProps(mass, inertia);
        }
        b.setAngularFactor(rec.frozen ? 0.0f : 1.0f);
        if (rec.frozen) b.setAngularVelocity(btVector3(0, 0, 0));
        b.updateInertiaTensor();
        gravityDirty = true;  // Bullet keeps gravity as a force, scaled by the mass
    }
    // A kinematic body gets no gravity, whatever useGravity says.
    const bool gravity = rb.useGravity && !rec.kinematic;
    if (gravityDirty || gravity != rec.gravity) {
        rec.gravity = gravity;
        b.setGravity(gravity ? toBt(gravity_) : btVector3(0, 0, 0));
    }
    // The damping value depends on the step length, so a new dt means a new conversion even with
    // the same drag.
    if (rb.drag != rec.drag || rb.angularDrag != rec.angularDrag || dt != rec.dampingStep) {
        rec.drag = rb.drag;
        rec.angularDrag = rb.angularDrag;
        rec.dampingStep = dt;
        b.setDamping(bulletDamping(rb.drag, dt), bulletDamping(rb.angularDrag, dt));
    }
}

void PhysicsWorld::placeBody(BodyRecord& rec, bool teleport) {
    btRigidBody& b = *rec.body;
    const btTransform pose = bodyWorldTransform(rec);
    b.setWorldTransform(pose);
    // A kinematic body keeps its last pose, so Bullet derives its velocity from the move.
    if (teleport) b.setInterpolationWorldTransform(pose);
    if (!rec.kinematic) b.activate(true);
}

void PhysicsWorld::applyPendingForces(BodyRecord& rec) {
    btRigidBody& b = *rec.body;
    const btVector3 zero(0, 0, 0);
    // Whatever was queued for a kinematic body is dropped by the reset at the end, not saved for
    // later.
    if (!rec.kinematic && rec.inWorld) {
        const bool any = !rec.force.isZero() || !rec.torque.isZero() || !rec.impulse.isZero() ||
                         !rec.angularImpulse.isZero() || !rec.velocityChange.isZero() ||
                         !rec.angularVelocityChange.isZero();
        if (any) {
            // Force and torque act over the coming step. Impulses change velocity at once, scaled
            // by mass or inertia, and velocity changes ignore both.
            b.applyCentralForce(rec.force);
            b.applyTorque(rec.torque);
            b.applyCentralImpulse(rec.impulse);
            b.applyTorqueImpulse(rec.angularImpulse);
            b.setLinearVelocity(b.getLinearVelocity() + rec.velocityChange);
            // Setting the velocity bypasses the angular factor, so it is applied by hand to keep
            // frozen bodies from spinning.
            b.setAngularVelocity(b.getAngularVelocity() + rec.angularVelocityChange * b.getAngularFactor());
            b.activate(true);
        }
    }
    rec.force = rec.torque = rec.impulse = rec.angularImpulse = rec.velocityChange = rec.angularVelocityChange = zero;
}

void PhysicsWorld::sortBodiesByDepth() {
    std::sort(bodiesByDepth_.begin(), bodiesByDepth_.end(), [](const BodyRecord* a, const BodyRecord* b) {
        // Ids break ties, which keeps the order the same from run to run.
        return a->depth != b->depth ? a->depth < b->depth : a->id < b->id;
    });
    depthOrderDirty_ = false;
}

// ---- The step ---------------------------------------------------------------

void PhysicsWorld::step(float dt) {
    // Set before the sync, which converts drag to damping for this step length. Syncs made by
    // raycasts between steps reuse it.
    lastStep_ = dt;
    syncFromScene();
    for (auto& b : bodies_) {
        applyPendingForces(*b);
        // Taken after the queued forces, so impulses count but wheels, gravity and collisions do
        // not.
        b->velocityBeforeStep = b->body->getLinearVelocity();
    }
    stepWheels(dt);
    // With 0 substeps Bullet advances by exactly dt in one step, with no interpolation.
    dynamics_->stepSimulation(dt, 0);
    aabbsStale_ = true;
    writeBackPoses();
    collectContacts();
    deliverContacts();
}

void PhysicsWorld::writeBackPoses() {
    // Ancestors first: writing a parent drags its children along, and a
    // child's own pose must be the last word.
    for (BodyRecord* rec : bodiesByDepth_) {
        // Kinematic bodies are driven by their Transform, and sleeping ones have not moved.
        if (!rec->inWorld || rec->kinematic || !rec->body->isActive()) continue;
        Transform& t = rec->rigidbody->transform();
        const btTransform& pose = rec->body->getWorldTransform();
        const Quat rotation = toQuat(pose.getRotation());
        Vec3 position = toVec(pose.getOrigin());
        // Undoes the offset from bodyWorldTransform. With a centre of (0, 0.5, 0), scale 2 and no
        // rotation, the Transform lands 1 below the Bullet pose.
        if (rec->centerOfMass != Vec3(0)) position -= rotation * (t.lossyScale() * rec->centerOfMass);
        t.setPositionAndRotation(position, rotation);
    }
    // These moves came from the simulation, not from code.
    for (BodyRecord* rec : bodiesByDepth_) {
        if (!rec->inWorld || rec->kinematic) continue;
        // Stamps are read after all poses are written, since a parent's write can also move its
        // children. Without this the next sync would take each simulated move for a teleport.
        rec->seenStamp = rec->rigidbody->transform().changeStamp();
        // Only solids are covered. A trigger on the body keeps its old stamp, so the next sync
        // moves its separate object along.
        for (ColliderRecord* s : rec->compoundMembers) s->seenStamp = s->collider->transform().changeStamp();
    }
}

}  // namespace core::detail

namespace core {

Physics::Physics(World& world) : impl_(std::make_unique<detail::PhysicsWorld>(world)) {}
// Defined here because the unique_ptr needs the complete PhysicsWorld type to delete it.
Physics::~Physics() = default;

Vec3 Physics::gravity() const { return impl_->gravity(); }
void Physics::setGravity(const Vec3& g) { impl_->setGravity(g); }
void Physics::physicsStep(float dt) { impl_->step(dt); }
size_t Physics::bodyCount() const { return impl_->bodyCount(); }
size_t Physics::colliderCount() const { return impl_->colliderCount(); }

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                      QueryTriggers triggers) {
    // Only the trigger choice is set; ignoreOwner keeps its default.
    detail::RayFilter filter;
    filter.hitTriggers = triggers == QueryTriggers::Collide;
    return impl_->raycast(origin, direction, maxDistance, filter, hit);
}

}  // namespace core
