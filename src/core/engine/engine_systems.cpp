#include "core/engine/engine_systems.hpp"

#include "core/animation/animator.hpp"
#include "core/animation/tween.hpp"
#include "core/audio/audio.hpp"
#include "core/audio/audio_backend.hpp"
#include "core/engine/device.hpp"
#include "core/net/http_system.hpp"
#include "core/objects/world.hpp"
#include "core/physics/physics.hpp"
#include "core/render/renderer.hpp"
#include "core/render/visibility.hpp"
#include "core/ui/scene_taps.hpp"
#include "core/ui/ui_system.hpp"

namespace core {

namespace {
std::unique_ptr<AudioBackend> openAudio(const WorldOptions& options, Log& log) {
    if (options.headless) return makeSilentAudio();
    std::string why;
    if (auto device = openSdlAudio(why)) return device;
    log.warningf("audio: {}; playing silently", why);
    return makeSilentAudio();
}
}  // namespace

void installEngineSystems(World& world) {
    const bool headless = world.options().headless;
    world.addSystem<Device>(world, headless ? Device::Backend::Logged : Device::Backend::System);
    world.addSystem<Ui>(world);
    world.addSystem<SceneTaps>(world);
    world.addSystem<HttpSystem>(world);
    world.addSystem<Physics>(world);
    world.addSystem<Tweens>(world);
    world.addSystem<Animators>(world);
    world.addSystem<Visibility>(world);
    world.addSystem<RenderSystem>(world);
    // A player waiting on the first frame does not wait on the sound device as well.
    const bool deferSound = world.options().backgroundLoading;
    world.addSystem<Audio>(world, deferSound ? makeSilentAudio() : openAudio(world.options(), world.log()));
}

void openDeferredDevices(World& world) {
    if (world.options().backgroundLoading)
        world.system<Audio>().attachDevice(openAudio(world.options(), world.log()));
}

}  // namespace core
