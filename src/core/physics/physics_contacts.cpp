/*
 * Finds which collider pairs began touching in a step and tells the components on both sides.
 * collectContacts reads Bullet's manifolds into samples, groups them by pair and turns each pair
 * absent from the previous step's list into an event. deliverContacts then walks those events and
 * calls the trigger or collision handlers, so it has to run after collectContacts. Delivery is
 * separate from reading the manifolds because handlers may change the scene.
 */
#include "core/objects/game_object.hpp"
#include "core/physics/physics_world.hpp"

#include <algorithm>

namespace core::detail {

namespace {
// Bullet keeps points a little ahead of the surfaces; only touching ones count.
constexpr float kTouching = 0.001f;

bool live(const Collider* c) {
    return c && c->isActiveAndEnabled() && !c->gameObject().isDestroying();
}

bool canReceive(const GameObject& object) { return object.activeInHierarchy() && !object.isDestroying(); }

// Every active component of the object; ones added by a handler wait for the next contact.
template <class Call>
void sendToObject(GameObject& object, Call&& call) {
    if (!canReceive(object)) return;
    const auto& components = object.components();
    const size_t n = components.size();
    // Indexing rather than iterators, because a handler that adds a component may make the vector
    // reallocate. Each component's state is read just before its call, so one disabled by an
    // earlier handler is skipped.
    for (size_t i = 0; i < n; ++i) {
        Component* c = components[i].get();
        if (c->isActiveAndEnabled()) call(*c);
    }
}

// The collider's object, and its body's object when that is another one.
template <class Call>
void sendToSide(Collider& self, Rigidbody* selfBody, Call&& call) {
    sendToObject(self.gameObject(), call);
    if (selfBody && &selfBody->gameObject() != &self.gameObject()) sendToObject(selfBody->gameObject(), call);
}
}  // namespace

// The user pointer holds either a collider record or a body record, told apart by the user index.
// For a body, the child index picks the member, so compoundMembers must keep the order of the
// compound's children; an index out of range, such as -1, gives the first member.
ColliderRecord* PhysicsWorld::colliderAt(const btCollisionObject* object, int childIndex) const {
    if (object->getUserIndex() == kKindCollider) return static_cast<ColliderRecord*>(object->getUserPointer());
    const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
    const auto& members = body->compoundMembers;
    if (members.empty()) return nullptr;
    return childIndex >= 0 && static_cast<size_t>(childIndex) < members.size() ? members[static_cast<size_t>(childIndex)]
                                                                               : members.front();
}

void PhysicsWorld::collectContacts() {
    samples_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            // Distance is the gap between the surfaces and negative when they overlap, so
            // penetrating points pass.
            if (point.getDistance() > kTouching) continue;
            ColliderRecord* a = colliderAt(manifold->getBody0(), point.m_index0);
            ColliderRecord* b = colliderAt(manifold->getBody1(), point.m_index1);
            if (!a || !b || a == b) continue;
            Vec3 normal = toVec(point.m_normalWorldOnB);
            // Lower id first, so a pair has one key whichever way round Bullet reports it: ids 7
            // and 3 become 3 and 7. The normal flips with the swap and thus points towards a in
            // every sample.
            if (a->id > b->id) {
                std::swap(a, b);
                normal = -normal;
            }
            const Vec3 where = toVec((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            samples_.push_back({uint64_t(a->id) << 32 | b->id, a, b, where, normal});
        }
    }
    // Brings the points of a pair together and leaves pairs_ in ascending order, which the binary
    // search of the next step relies on.
    std::sort(samples_.begin(), samples_.end(),
              [](const ContactSample& x, const ContactSample& y) { return x.key < y.key; });

    pairs_.clear();
    events_.clear();
    eventPoints_.clear();
    for (size_t i = 0; i < samples_.size();) {
        const ContactSample& first = samples_[i];
        size_t end = i;
        while (end < samples_.size() && samples_[end].key == first.key) ++end;
        pairs_.push_back(first.key);
        // A pair still touching from the last step sends nothing; one that parted for a step
        // counts as new again.
        if (!std::binary_search(previousPairs_.begin(), previousPairs_.end(), first.key)) {
            ContactEvent e;
            e.a = first.a->collider;
            e.b = first.b->collider;
            e.bodyA = first.a->body ? first.a->body->rigidbody : nullptr;
            e.bodyB = first.b->body ? first.b->body->rigidbody : nullptr;
            e.trigger = first.a->builtTrigger || first.b->builtTrigger;
            // An event owns a slice of eventPoints_: two new pairs with 4 and 2 points get first
            // 0, count 4 and first 4, count 2.
            e.first = static_cast<uint32_t>(eventPoints_.size());
            e.count = static_cast<uint32_t>(end - i);
            for (size_t k = i; k < end; ++k) eventPoints_.push_back({samples_[k].point, samples_[k].normal});
            events_.push_back(e);
        }
        i = end;
    }
    std::swap(pairs_, previousPairs_);
}

void PhysicsWorld::deliverContacts() {
    // Handlers may destroy, disable or add anything; each event checks again
    // that both sides are still there.
    for (size_t i = 0; i < events_.size(); ++i) {
        const ContactEvent& e = events_[i];
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!live(a) || !live(b)) continue;
        if (e.trigger) {
            sendToSide(*a, e.bodyA.get(), [b](Component& c) { c.OnTriggerEnter(*b); });
            sendToSide(*b, e.bodyB.get(), [a](Component& c) { c.OnTriggerEnter(*a); });
        } else {
            // Both sides share collision_, refilled before each send, so a handler must copy
            // whatever it wants to keep.
            fillCollision(e, true);
            sendToSide(*a, e.bodyA.get(), [this](Component& c) { c.OnCollisionEnter(collision_); });
            fillCollision(e, false);
            sendToSide(*b, e.bodyB.get(), [this](Component& c) { c.OnCollisionEnter(collision_); });
        }
    }
}

// The other side as seen from A (forA) or from B; normals point at the receiver.
void PhysicsWorld::fillCollision(const ContactEvent& e, bool forA) {
    Rigidbody* self = forA ? e.bodyA.get() : e.bodyB.get();
    Rigidbody* other = forA ? e.bodyB.get() : e.bodyA.get();
    collision_.collider = forA ? e.b.get() : e.a.get();
    collision_.gameObject = &collision_.collider->gameObject();
    collision_.rigidbody = other;
    auto before = [](Rigidbody* rb) { return rb && rb->record_ ? toVec(rb->record_->velocityBeforeStep) : Vec3(0); };
    // A side without a body counts as still: a body moving at (0, -5, 0) onto a static collider
    // sees (0, -5, 0), and the static side sees (0, 5, 0).
    collision_.relativeVelocity = before(self) - before(other);
    collision_.contacts.clear();
    const float sign = forA ? 1.0f : -1.0f;
    for (uint32_t k = e.first; k < e.first + e.count; ++k)
        collision_.contacts.push_back({eventPoints_[k].point, eventPoints_[k].normal * sign});
}

}  // namespace core::detail
