#include "core/objects/transform.hpp"

#include "core/objects/game_object.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace core {

// Visits the whole subtree even if it is dirty already, because changeStamp_ has to rise on every
// change.
void Transform::markDirty() {
    dirty_ = true;
    ++changeStamp_;
    for (Transform* c : children_) c->markDirty();
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    markDirty();
}

void Transform::setLocalRotation(const Quat& q) {
    // rotate() keeps multiplying onto this value, so normalising stops rounding errors from
    // building up.
    localRotation_ = glm::normalize(q);
    markDirty();
}

void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    markDirty();
}

namespace {

// translate * rotate * scale, written out without the products of zeros the
// full 4 × 4 products would add: the same numbers, bar the sign of a zero.
Mat4 poseMatrix(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    const glm::mat3 r = glm::mat3_cast(rotation);
    return {Vec4(r[0] * scale.x, 0), Vec4(r[1] * scale.y, 0), Vec4(r[2] * scale.z, 0), Vec4(position, 1)};
}

// parent * child for poses (last row 0 0 0 1), the sums in glm's order,
// four lanes at a time: each lane's sums are the ones glm would make.
Mat4 posesProduct(const Mat4& parent, const Mat4& child) {
    using Lanes = float __attribute__((vector_size(16)));
    const auto lanes = [](const Vec4& v) { return Lanes{v.x, v.y, v.z, v.w}; };
    const Lanes x = lanes(parent[0]), y = lanes(parent[1]), z = lanes(parent[2]);
    const auto apply = [&](const Vec4& c) { return (x * c.x + y * c.y) + z * c.z; };
    const auto column = [](const Lanes& v, float w) { return Vec4(v[0], v[1], v[2], w); };
    return {column(apply(child[0]), 0), column(apply(child[1]), 0), column(apply(child[2]), 0),
            column(apply(child[3]) + lanes(parent[3]), 1)};
}

}  // namespace

void Transform::refreshWorld() const {
    const Mat4 local = poseMatrix(localPosition_, localRotation_, localScale_);
    if (parent_) {
        world_ = posesProduct(parent_->localToWorldMatrix(), local);
        rotationStale_ = true;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        rotationStale_ = false;
    }
    dirty_ = false;
}

// A parent that moved since marked this one dirty too, so the parent's
// rotation now is the one it had when the matrix was made.
void Transform::refreshRotation() const {
    worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    rotationStale_ = false;
}

Vec3 Transform::lossyScale() const {
    const Mat4& m = localToWorldMatrix();
    // Column lengths are never negative, so a mirrored axis reports a positive scale.
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

void Transform::setPosition(const Vec3& p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(const Quat& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

void Transform::translate(const Vec3& delta, Space space) {
    // Only rotation is applied to a Self delta, so its length stays in world units whatever the
    // scale.
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const Vec3& eulerDegrees, Space space) {
    Quat q = euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes; on the left, about the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
    Quat q = angleAxis(degrees, axis);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    // Refusing itself and its descendants keeps the tree free of cycles, which would make
    // markDirty and root() run forever.
    if (parent == parent_ || parent == this || (parent && parent->isChildOf(*this))) return;
    Vec3 p = position();
    Quat r = rotation();
    Vec3 s = lossyScale();
    detachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3(1);
        // A world scale of 2 under a parent of scale 4 becomes 0.5 locally; the floor prevents
        // division by zero. setRotation then marks the cache dirty.
        localScale_ = s / glm::max(parentScale, Vec3(1e-6f));
        setRotation(r);
        setPosition(p);
    } else {
        markDirty();
    }
}

Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first child with the name is taken and there is no backtracking. An empty path
        // returns this transform.
        for (Transform* c : at->children_)
            if (c->owner_.name == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

bool Transform::isChildOf(const Transform& ancestor) const {
    // The walk starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

size_t Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& siblings = parent_->children_;
    return static_cast<size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

}  // namespace core
