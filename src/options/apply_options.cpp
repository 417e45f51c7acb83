#include "options/apply_options.hpp"

#include "core/audio/audio.hpp"
#include "core/objects/world.hpp"
#include "core/engine/device.hpp"
#include "core/platform/window.hpp"
#include "core/render/renderer.hpp"
#include "core/ui/ui_system.hpp"

namespace options {

namespace {
constexpr float kReducedParticleOpacity = 0.35f;

// The cast comes before the division: 35 gives 0.35, where integer division would give 0.
float percent(int value) { return static_cast<float>(value) / 100.0f; }
}  // namespace

void applyOptions(const GameOptions& o, core::World& world) {
    core::AudioMix& mix = world.system<core::Audio>().mix;
    mix.master = percent(o.masterVolume);
    mix.music = percent(o.musicVolume);
    mix.effects = percent(o.effectsVolume);
    mix.muted = o.muted;
    mix.muteOnFocusLoss = o.muteOnFocusLoss;

    core::InputTuning& tuning = world.input.tuning;
    tuning.keys = o.bindings.keyMap();
    tuning.tiltSensitivity = percent(o.tiltSensitivity);
    tuning.deadZone = percent(o.deadZone);
    tuning.pauseOnFocusLoss = o.pauseOnFocusLoss;
    world.input.rumble.setEnabled(o.rumble);

    world.system<core::Device>().screenShake = o.screenShake;
    auto& renderer = world.system<core::RenderSystem>();
    renderer.particleOpacity = o.reducedFlashing ? kReducedParticleOpacity : 1.0f;
    world.system<core::Ui>().uiScale = percent(o.uiScale);

    if (core::Window* window = renderer.window()) {
        window->setFullscreen(o.fullscreen);
        window->setVsync(o.vsync, world.log());
    }
}

}  // namespace options
