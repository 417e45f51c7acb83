#include "legacy/close_call.hpp"

#include "core/objects/world.hpp"
#include "core/physics/physics.hpp"
#include "legacy/nitrous_indicator.hpp"
#include "legacy/ui_control.hpp"
#include "zombies/tag_contains.hpp"

#include <cmath>
#include <glm/geometric.hpp>

namespace {
const TagContains kPlayer("Player");
}

void CloseCall::OnTriggerEnter(core::Collider& other) {
    if (!kPlayer(other.gameObject().tagId()) || rider_) return;
    rider_ = &other.gameObject();
    entry_ = other.gameObject().transform.position();
    NitrousIndicator::addNitrous(kNitrousPerEntry);
}

// The volume has no exit callback of its own: the rider's position is followed until it is outside.
void CloseCall::Update() {
    core::GameObject* rider = rider_.get();
    if (!rider) return;
    const core::Vec3 at = rider->transform.position();
    if (overlaps(*rider)) return;
    rider_ = nullptr;
    if (glm::length(at - entry_) <= kPassDistance) return;
    if (UIControl* hud = UIControl::Static.get()) hud->showCoinAwardMessage();
}

// Over the ground only (the rider's origin sits at road level, on the volume's
// floor), the rider's own box against the volume's.
bool CloseCall::overlaps(const core::GameObject& rider) const {
    const core::BoxCollider* box = gameObject().GetComponent<core::BoxCollider>();
    if (!box) return false;
    const core::BoxCollider* own = rider.GetComponent<core::BoxCollider>();
    const core::Vec3 reach = own ? own->size * 0.5f : core::Vec3{0};
    const core::Vec3 local = transform().inverseTransformPoint(rider.transform.position()) - box->center;
    return std::abs(local.x) <= box->size.x * 0.5f + reach.x && std::abs(local.z) <= box->size.z * 0.5f + reach.z;
}

DM_REGISTER_COMPONENT(CloseCall);
