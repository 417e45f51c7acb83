#include "core/animation/animator.hpp"

#include "core/animation/easing.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/transform.hpp"
#include "core/objects/world.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <unordered_map>

namespace core {

DM_REGISTER_COMPONENT(Animator);

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct ParameterNames {
    std::unordered_map<std::string, uint32_t> ids;
    std::vector<std::string> names{""};  // id 0 is no parameter
};

ParameterNames& parameterNames() {
    static ParameterNames table;
    return table;
}

constexpr std::array<std::string_view, Animator::kPartCount> kPartNames = {"LeftArm", "RightArm", "LeftLeg",
                                                                           "RightLeg", "Body", "Head"};

Transform* findBelow(Transform& root, std::string_view name) {
    for (Transform* child : root.children()) {
        if (child->gameObject().name == name) return child;
        if (Transform* found = findBelow(*child, name)) return found;
    }
    return nullptr;
}

// Advances a 0…1 blend over `seconds`; a zero time snaps.
float stepBlend(float blend, float dt, float seconds) {
    return seconds > 0 ? std::min(1.0f, blend + dt / seconds) : 1.0f;
}

}  // namespace

AnimatorParam::AnimatorParam(std::string_view name) {
    auto& table = parameterNames();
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

bool Animator::consumeTrigger(AnimatorParam parameter) {
    Parameter* p = find(parameter);
    if (!p || !p->value) return false;
    p->value = false;
    return true;
}

// ---- Lifecycle ----------------------------------------------------------------

void Animator::describe(Describe<Animator>& d) {
    d.field("rig", &Animator::rig)
        .field("speed", &Animator::speed)
        .field("clip", &Animator::clip)
        .field("leanAngle", &Animator::leanAngle)
        .field("leanRate", &Animator::leanRate)
        .field("nitroKickAngle", &Animator::nitroKickAngle)
        .field("nitroKickTime", &Animator::nitroKickTime)
        .field("deathRollAngle", &Animator::deathRollAngle)
        .field("deathRollTime", &Animator::deathRollTime)
        .field("walkSwing", &Animator::walkSwing)
        .field("walkRate", &Animator::walkRate)
        .field("runSwing", &Animator::runSwing)
        .field("runRate", &Animator::runRate)
        .field("attackSwing", &Animator::attackSwing)
        .field("attackRate", &Animator::attackRate)
        .field("blendTime", &Animator::blendTime)
        .field("fallTime", &Animator::fallTime);
}

void Animator::OnEnable() { world().system<Animators>().add(*this); }

void Animator::OnDisable() { world().system<Animators>().remove(*this); }

void Animator::advance(float deltaTime) {
    const float dt = deltaTime * speed;
    if (!clip.empty()) {
        clipTime_ += dt;
        clip.sample(transform(), clipTime_);
    }
    if (rig == AnimatorRig::None) return;
    if (!bound_) bindParts();
    if (rig == AnimatorRig::Vehicle) driveVehicle(dt);
    else driveHumanoid(dt);
}

void Animator::bindParts() {
    bound_ = true;
    for (size_t i = 0; i < kPartCount; ++i) {
        Transform* part = findBelow(transform(), kPartNames[i]);
        limbs_[i].object = part ? &part->gameObject() : nullptr;
        if (part) limbs_[i].rest = part->localRotation();
    }
}

void Animator::pose(Part part, const Vec3& angles) {
    Limb& limb = limbs_[part];
    limb.angles = angles;
    if (GameObject* go = limb.object.get()) go->transform.setLocalRotation(limb.rest * euler(angles));
}

// ---- Vehicle --------------------------------------------------------------------

void Animator::driveVehicle(float dt) {
    static const AnimatorParam kLeft{"Left"}, kRight{"Right"}, kNitro{"Nitro"}, kDead{"Dead"};
    if (consumeTrigger(kDead) && deathTime_ < 0) deathTime_ = 0;
    const bool kicked = consumeTrigger(kNitro);
    if (deathTime_ >= 0) {
        deathTime_ += dt;
        const float roll = deathRollTime > 0 ? ease(Ease::OutCubic, deathTime_ / deathRollTime) : 1.0f;
        pose(kBody, {0, 0, lean_ + deathRollAngle * roll});
        return;
    }
    if (kicked) kickTime_ = 0;
    const bool left = GetBool(kLeft);
    const bool right = GetBool(kRight);
    // Positive roll about the driving axis lifts the right side: a lean to the left.
    const float targetLean = left == right ? 0 : (left ? leanAngle : -leanAngle);
    lean_ += (targetLean - lean_) * std::min(1.0f, leanRate * dt);
    float pitch = 0;
    if (kickTime_ >= 0) {
        kickTime_ += dt;
        if (kickTime_ >= nitroKickTime) kickTime_ = -1;
        else pitch = -nitroKickAngle * std::sin(kPi * kickTime_ / nitroKickTime);  // negative X lifts the nose
    }
    pose(kBody, {pitch, 0, lean_});
}

// ---- Humanoid -------------------------------------------------------------------

Animator::Gait Animator::currentGait() const {
    static const AnimatorParam kWalk{"Walk"}, kRun{"Run"}, kAttack{"Attack"}, kDeath{"death"}, kDied{"isDied"},
        kClimb{"isClimb"};
    if (GetBool(kDeath) || GetBool(kDied)) return Gait::Dead;
    if (GetBool(kAttack)) return Gait::Attack;
    if (GetBool(kClimb)) return Gait::Climb;
    if (GetBool(kRun)) return Gait::Run;
    if (GetBool(kWalk)) return Gait::Walk;
    return Gait::Rest;
}

// Offsets from rest about each part's local X: negative swings a hanging arm
// or leg forward, positive tips the body forward.
Animator::Pose Animator::gaitPose(Gait gait) const {
    Pose p{};
    const float s = std::sin(phase_);
    switch (gait) {
        case Gait::Rest: break;
        case Gait::Walk:
        case Gait::Run: {
            const float swing = gait == Gait::Run ? runSwing : walkSwing;
            p[kLeftArm].x = swing * s;
            p[kRightArm].x = -swing * s;
            p[kLeftLeg].x = -swing * s;
            p[kRightLeg].x = swing * s;
            p[kBody].x = gait == Gait::Run ? 15.0f : 3.0f;
            break;
        }
        case Gait::Climb:
            p[kLeftArm].x = p[kRightArm].x = -150;
            break;
        case Gait::Attack:
            p[kLeftArm].x = -90 + attackSwing * s;
            p[kRightArm].x = -90 - attackSwing * s;
            p[kBody].x = 10;
            p[kHead].x = 10;
            break;
        case Gait::Dead:
            p[kBody].x = -90;
            p[kLeftArm].x = p[kRightArm].x = -30;
            break;
    }
    return p;
}

void Animator::driveHumanoid(float dt) {
    const Gait gait = currentGait();
    if (gait != gait_) {
        gait_ = gait;
        gaitBlend_ = 0;
        for (auto& limb : limbs_) limb.from = limb.angles;
    }
    const float rate = gait == Gait::Run ? runRate : gait == Gait::Walk ? walkRate : gait == Gait::Attack ? attackRate : 0;
    phase_ = std::fmod(phase_ + 2 * kPi * rate * dt, 2 * kPi);
    gaitBlend_ = stepBlend(gaitBlend_, dt, gait == Gait::Dead ? fallTime : blendTime);
    const float w = ease(Ease::InOutSine, gaitBlend_);
    const Pose target = gaitPose(gait);
    for (size_t i = 0; i < kPartCount; ++i) pose(static_cast<Part>(i), glm::mix(limbs_[i].from, target[i], w));
}

// ---- The system -----------------------------------------------------------------

void Animators::add(Animator& animator) {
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
