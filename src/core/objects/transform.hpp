#pragma once
#include "core/math/math.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace core {

class GameObject;

enum class Space { Self, World };

// Position, rotation and scale relative to the parent; world values are cached
// and recomputed on demand after any change up the chain.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(euler(degrees)); }
    Vec3 localEulerAngles() const { return core::eulerAngles(localRotation_); }

    Vec3 position() const { return Vec3(localToWorldMatrix()[3]); }
    Quat rotation() const {
        localToWorldMatrix();
        if (rotationStale_) refreshRotation();
        return worldRotation_;
    }
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const { return core::eulerAngles(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(euler(degrees)); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    void translate(const Vec3& delta, Space space = Space::Self);
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void rotate(const Vec3& axis, float degrees, Space space = Space::Self);

    // Inline: the passes ask it of every renderer, and most hold still.
    const Mat4& localToWorldMatrix() const {
        if (dirty_) refreshWorld();
        return world_;
    }
    Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vec3 transformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }
    Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1)); }

    Transform* parent() const { return parent_; }
    // Keeps the world pose by default, as a re-parented object should not jump.
    void setParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    Transform* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    // A '/'-separated path of child names below this transform.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;
    Transform& root();
    size_t siblingIndex() const;

    // Bumped whenever this transform or an ancestor moves; systems compare it
    // with what they saw last to find objects moved by code.
    uint64_t changeStamp() const { return changeStamp_; }

private:
    void markDirty();
    void refreshWorld() const;
    void refreshRotation() const;
    void detachFromParent();

    GameObject& owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_ = identityQuat();
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_ = identityQuat();
    mutable bool dirty_ = true;
    // A child's world rotation waits until asked: most moving children are
    // only drawn, which needs the matrix alone.
    mutable bool rotationStale_ = false;
    uint64_t changeStamp_ = 1;
};

}  // namespace core
