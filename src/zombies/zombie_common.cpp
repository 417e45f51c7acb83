/*
 * Small helpers that act on the scene's sound controller and HUD when these exist and quietly do
 * nothing otherwise.
 */
#include "zombies/zombie_common.hpp"

#include "core/objects/game_object.hpp"
#include "core/physics/physics.hpp"
#include "core/objects/prefab.hpp"
#include "core/objects/world.hpp"
#include "hud/ingame_ui_control.hpp"
#include "sound/sound_controller2.hpp"

#include <string_view>

namespace {
constexpr std::string_view kRunOverName = "carTrigger";
constexpr float kBodyLifetime = 1.1f;
}  // namespace

bool isRunOverVolume(const core::Collider& other) {
    // A substring match, so a name with a suffix such as "carTrigger (1)" counts as well.
    return other.gameObject().name.find(kRunOverName) != std::string::npos;
}

void playZombieSound(const std::string& name) {
    if (SoundController2* sound = SoundController2::Static.get()) sound->playSoundFromName(name);
}

void countKill(int cash) {
    if (Tovik_IngameUiControl* hud = Tovik_IngameUiControl::Static.get()) {
        // Each call adds one kill, so a death must be reported once only.
        hud->inGameKillsCount += 1;
        hud->inGameCashCount += cash;
    }
}

void throwBody(core::World& world, const core::Prefab& body, const core::Collider& volume) {
    if (!body) return;
    const core::Transform& at = volume.gameObject().transform;
    // The delay is handed over at creation, so no caller has to keep track of the body.
    world.Destroy(world.Instantiate(body, at.position(), at.rotation()), kBodyLifetime);
}
