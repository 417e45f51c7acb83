#pragma once
// The real consent, splash and menu scenes on the fixed clock, with a
// scripted input that taps buttons where they are drawn and presses keys.
#include "support/test_world.hpp"

#include "core/input/input.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/transform.hpp"
#include "core/engine/device.hpp"
#include "core/store/settings_store.hpp"
#include "core/ui/ui_button.hpp"
#include "core/ui/ui_system.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace flow_test {

constexpr int kFramesPerSecond = 60;

struct MenuWorld {
    template <class Prepare>
    explicit MenuWorld(Prepare prepare) {
        prepare(*tw.store);
        tw->input.setSource(&script);
    }
    MenuWorld() : MenuWorld([](core::SettingsStore&) {}) {}
    ~MenuWorld() { tw->input.setSource(nullptr); }

    core::World& world() { return *tw; }
    core::SettingsStore& store() { return *tw.store; }

    // Starts at a scene as the command line does, and runs its first frame.
    bool start(std::string_view scene) {
        if (!tw->loadSceneNow(scene)) return false;
        tw->step();
        return true;
    }

    // By "Root/Child/..." path, shown or not; null when there is none.
    core::GameObject* find(std::string_view path) const {
        const size_t slash = path.find('/');
        for (const auto& o : tw.world->objects()) {
            if (o->transform.parent() || o->isDestroying() || o->name != path.substr(0, slash)) continue;
            if (slash == std::string_view::npos) return o.get();
            if (core::Transform* t = o->transform.find(path.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    }
    bool shown(std::string_view path) const {
        const core::GameObject* o = find(path);
        return o && o->activeInHierarchy();
    }
    std::string focused() {
        core::Button* b = tw->system<core::Ui>().focusedButton();
        return b ? b->gameObject().name : "";
    }

    // A tap in the middle of the button as it is laid out now; false when it is not on screen.
    bool tap(std::string_view path) {
        const core::GameObject* o = find(path);
        if (!o) return false;
        const auto corners = tw->system<core::Ui>().screenCorners(*o);
        if (!corners) return false;
        const core::Vec2 centre = ((*corners)[0] + (*corners)[2]) * 0.5f;
        const int64_t frame = tw->time.frameCount + 1;
        script.tap(frame, centre, frame + 1);
        tw->stepFrames(3);
        return true;
    }
    void press(core::Key key, int heldFrames = 1) {
        const int64_t frame = tw->time.frameCount + 1;
        script.keyPress(frame, key, frame + heldFrames);
        tw->stepFrames(heldFrames + 2);
    }
    // Steps until `done` holds; false when `seconds` pass first.
    template <class Done>
    bool stepUntil(double seconds, Done done) {
        for (int f = 0; f < static_cast<int>(seconds * kFramesPerSecond); ++f) {
            tw->step();
            if (done()) return true;
        }
        return false;
    }
    bool quitRequested() { return tw->system<core::Device>().quitRequested(); }

    testing_support::TestWorld tw;
    core::ScriptedInput script;
};

}  // namespace flow_test
