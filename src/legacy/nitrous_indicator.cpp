#include "legacy/nitrous_indicator.hpp"

#include "core/objects/world.hpp"
#include "legacy/player_bike_control.hpp"
#include "persistence/keys.hpp"
#include "run/pad_rumble.hpp"

#include <algorithm>

// A stored count outside what the store sells (edited by hand) starts at the nearest end.
void NitrousIndicator::OnEnable() {
    Static = this;
    NitrousCount = static_cast<float>(std::clamp(keys::getInt(world().store(), keys::NitrousCount), 0, 100));
    isNitrousOn = false;
    showFill();
}

void NitrousIndicator::Update() {
    if (isNitrousOn) {
        playerBIKEControl::isDoubleSpeed = kBoostFactor;
        if (world().time.deltaTime > 0) world().input.rumble.play(kNitrousRumble);
        NitrousCount = std::max(0.0f, NitrousCount - drainPerSecond * world().time.deltaTime);
        if (NitrousCount <= 1) {
            isNitrousOn = false;
            playerBIKEControl::isDoubleSpeed = 1;
        }
    }
    showFill();
}

void NitrousIndicator::addNitrous(float amount) {
    if (NitrousCount < kFull) NitrousCount = std::min(kFull, NitrousCount + amount);
}

void NitrousIndicator::showFill() {
    core::GameObject* fill = gaugeFill.get();
    if (!fill) return;
    core::Vec3 scale = fill->transform.localScale();
    // The floor keeps an empty gauge from getting a zero scale.
    scale.x = std::max(0.001f, fullWidth * NitrousCount / kFull);
    fill->transform.setLocalScale(scale);
}

void NitrousIndicator::describe(core::Describe<NitrousIndicator>& d) {
    d.field("isNitrousOn", &NitrousIndicator::isNitrousOn)
        .field("drainPerSecond", &NitrousIndicator::drainPerSecond)
        .field("gaugeFill", &NitrousIndicator::gaugeFill)
        .field("fullWidth", &NitrousIndicator::fullWidth);
}

DM_REGISTER_COMPONENT(NitrousIndicator);
