/*
 * Steps clips and rigs once a frame and stores the named switches that game code sets. Parameter
 * names are interned in one table shared by the whole program, and an Animator keeps values by id.
 * The system advances Animation components before Animators; an Animator samples its own clip and
 * then calls its rig, so a rig has the last word on a part that both move.
 */
#include "core/animation/animator.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/transform.hpp"
#include "core/objects/world.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace core {

DM_REGISTER_COMPONENT(Animator);

namespace {

// The two directions of one table: an id is the index of its name, so both must grow together and
// entries must keep their places.
struct ParameterNames {
    std::unordered_map<std::string, uint32_t> ids;
    std::vector<std::string> names{""};  // id 0 is no parameter
};

// Built on first use, so an AnimatorParam constant in another source file can be initialised
// before this file's own statics.
ParameterNames& parameterNames() {
    static ParameterNames table;
    return table;
}

// Depth first: a child's whole subtree is searched before its next sibling, and the first match
// wins among duplicate names. The root itself is not compared.
Transform* findBelow(Transform& root, std::string_view name) {
    for (Transform* child : root.children()) {
        if (child->gameObject().name == name) return child;
        if (Transform* found = findBelow(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

AnimatorParam::AnimatorParam(std::string_view name) {
    auto& table = parameterNames();
    // The candidate id is the current size of names, 1 for the first name since slot 0 is taken. A
    // known name keeps its old id.
    auto [it, inserted] = table.ids.try_emplace(std::string(name), static_cast<uint32_t>(table.names.size()));
    if (inserted) table.names.emplace_back(name);
    id_ = it->second;
}

const std::string& AnimatorParam::name() const { return parameterNames().names[id_]; }

// ---- Parameters ---------------------------------------------------------------

Animator::Parameter* Animator::find(AnimatorParam parameter) {
    for (auto& p : parameters_)
        if (p.id == parameter.id()) return &p;
    return nullptr;
}

const Animator::Parameter* Animator::find(AnimatorParam parameter) const {
    for (const auto& p : parameters_)
        if (p.id == parameter.id()) return &p;
    return nullptr;
}

void Animator::SetBool(AnimatorParam parameter, bool value) {
    // Keeps id 0 out of the list, so a default-made parameter goes on reading false.
    if (parameter.id() == 0) return;
    if (Parameter* p = find(parameter)) p->value = value;
    else parameters_.push_back({parameter.id(), value});
}

bool Animator::GetBool(AnimatorParam parameter) const {
    const Parameter* p = find(parameter);
    return p && p->value;
}

void Animator::SetTrigger(AnimatorParam parameter) { SetBool(parameter, true); }

void Animator::ResetTrigger(AnimatorParam parameter) {
    if (Parameter* p = find(parameter)) p->value = false;
}

// Reads and clears in one step. A trigger is stored as a plain bool, so setting it twice before
// this call still yields a single true.
bool Animator::consumeTrigger(AnimatorParam parameter) {
    Parameter* p = find(parameter);
    if (!p || !p->value) return false;
    p->value = false;
    return true;
}

// ---- Lifecycle ----------------------------------------------------------------

void Animator::describe(Describe<Animator>& d) { d.field("speed", &Animator::speed).field("clip", &Animator::clip); }

void Animator::OnEnable() { world().system<Animators>().add(*this); }

void Animator::OnDisable() { world().system<Animators>().remove(*this); }

void Animator::advance(float deltaTime) {
    const float dt = deltaTime * speed;
    if (!clip.empty()) {
        clipTime_ += dt;
        clip.sample(transform(), clipTime_);
    }
    // The bare rig_ pointer is used only while rigComponent_ still refers to a component; once
    // that reference is empty, the search runs again.
    if (!rigComponent_) findRig();
    if (rigComponent_) rig_->drive(*this, dt);
}

// A rig added later (or never) is looked for again each frame until one is there.
void Animator::findRig() {
    for (const auto& c : gameObject().components())
        if (auto* rig = dynamic_cast<AnimatorRig*>(c.get())) {
            rig_ = rig;
            rigComponent_ = c.get();
            return;
        }
}

// ---- Rig parts ------------------------------------------------------------------

void RigPart::bind(Transform& root, std::string_view name) {
    Transform* part = findBelow(root, name);
    object = part ? &part->gameObject() : nullptr;
    // The pose at binding becomes the zero for later offsets, so binding again while the part is
    // turned would shift that zero.
    if (part) rest = part->localRotation();
}

void RigPart::pose(const Vec3& offset) {
    angles = offset;
    // Starts from rest every time, so repeated calls do not add up.
    if (GameObject* go = object.get()) go->transform.setLocalRotation(rest * euler(offset));
}

// ---- The system -----------------------------------------------------------------

void Animators::add(Animator& animator) {
    // A second entry would advance the same animator twice a frame.
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end()) animators_.push_back(&animator);
}

void Animators::remove(Animator& animator) { std::erase(animators_, &animator); }

void Animators::add(Animation& animation) {
    if (std::find(animations_.begin(), animations_.end(), &animation) == animations_.end())
        animations_.push_back(&animation);
}

void Animators::remove(Animation& animation) { std::erase(animations_, &animation); }

void Animators::animate(float deltaTime) {
    for (Animation* animation : animations_) animation->advance(deltaTime);
    for (Animator* animator : animators_) animator->advance(deltaTime);
}

}  // namespace core
