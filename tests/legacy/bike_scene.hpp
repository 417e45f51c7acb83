#pragma once
// A real gameplay scene loaded headless in one of the bike modes, with helpers
// to press the HUD's 3D buttons through its own camera.
#include "support/test_world.hpp"

#include "core/objects/game_object.hpp"
#include "core/render/render_components.hpp"
#include "legacy/game_mode.hpp"
#include "legacy/game_play_controller.hpp"
#include "legacy/player_bike_control.hpp"
#include "legacy/ui_control.hpp"

#include <functional>
#include <string>

namespace bike_testing {

constexpr int64_t kFramesPerSecond = 60;

struct BikeScene {
    // `seed` fills the store before the scene starts.
    explicit BikeScene(GameModes mode = GameModes::bike, const std::string& scene = "highWayGameplay",
                       const std::function<void(core::SettingsStore&)>& seed = {}, core::WorldOptions options = {})
        : tw(options) {
        GameMode::current = mode;  // the test world puts it back as it leaves
        if (seed) seed(*tw.store);
        loaded = tw->loadSceneNow(scene);
    }

    core::World& world() { return *tw; }
    UIControl& hud() { return *UIControl::Static; }
    GamePlayController& run() { return *GamePlayController::Static; }
    playerBIKEControl& bike() { return *playerBIKEControl::Static; }

    void steps(int64_t frames) { tw->stepFrames(frames); }
    template <class Done>
    bool stepUntil(double seconds, Done done) {
        for (int64_t f = 0; f < static_cast<int64_t>(seconds * kFramesPerSecond); ++f) {
            tw->step();
            if (done()) return true;
        }
        return false;
    }
    // Past the tilt hint into a riding run.
    bool startRiding() {
        steps(1);
        return stepUntil(10, [&] { return GamePlayController::Static && run().isStarted(); });
    }

    // Where a HUD object appears on the screen, seen by the HUD's camera.
    core::Vec2 onScreen(const std::string& path) {
        core::GameObject* object = tw->Find(path);
        const core::Vec3 p = hud().UICamera->worldToScreenPoint(object->transform.position());
        return {p.x, p.y};
    }
    void pointer(core::InputEvent::Type type, core::Vec2 at) {
        input.add({tw->time.frameCount, type, core::Key::None, at});
        tw->input.setSource(&input);
        tw->step();
    }
    void press(core::Vec2 at) { pointer(core::InputEvent::Type::PointerDown, at); }
    void release(core::Vec2 at) { pointer(core::InputEvent::Type::PointerUp, at); }

    testing_support::TestWorld tw;
    core::ScriptedInput input;
    bool loaded = false;
};

}  // namespace bike_testing
