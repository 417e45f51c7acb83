#include "legacy/tilt_tuto.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"
#include "legacy/game_play_controller.hpp"
#include "persistence/keys.hpp"

#include <cmath>

namespace {
constexpr float kSteerStarts = 0.3f;  // a tilt this strong (in g) means the player got it
}

// After a few runs the hint is not shown any more and the run starts at once.
void TiltTuto::OnEnable() {
    shownAt_ = static_cast<float>(world().time.timeSinceLevelLoad);
    if (keys::getInt(world().store(), keys::TiltPlayTimes) >= kTimesShown) {
        gameObject().SetActive(false);
        return;
    }
    keys::addInt(world().store(), keys::TiltPlayTimes, 1);
}

void TiltTuto::Update() {
    const core::Input& input = world().input;
    const bool steered = input.horizontalAxis() != 0 || std::abs(input.acceleration().x) > kSteerStarts;
    if (steered || world().time.timeSinceLevelLoad - shownAt_ >= showSeconds) gameObject().SetActive(false);
}

void TiltTuto::OnDisable() {
    if (started_) return;
    GamePlayController* run = GamePlayController::Static.get();
    // Torn down with its scene: nothing to start.
    if (!run || !run->isActiveAndEnabled() || run->gameObject().isDestroying()) return;
    started_ = true;
    run->OnGameStart();
}

void TiltTuto::describe(core::Describe<TiltTuto>& d) { d.field("showSeconds", &TiltTuto::showSeconds); }

DM_REGISTER_COMPONENT(TiltTuto);
