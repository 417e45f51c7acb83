// The game's own frame loop, measured the ways scripts/bench reports it; one
// JSON line per command.
//
//   bench_frame speed SCENE MODE SECONDS   game seconds per wall second, the loop only
//   bench_frame allocations SCENE          heap allocations over 600 steady frames,
//                                          headless and with the draw list built;
//                                          exits 1 unless both are 0
//   bench_frame growth SECONDS...          under callgrind: a dump at each given
//                                          second of a highway autoplay run
//   bench_frame teardown N                 loads and leaves a scene of N objects
#include "allocation_counter.hpp"
#include "support/autoplay_run.hpp"
#include "core/objects/game_object.hpp"
#include "core/physics/physics.hpp"
#include "core/render/render_components.hpp"
#include "core/ui/ui_canvas.hpp"
#include "core/ui/ui_image.hpp"

#include <fmt/format.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFramesPerSecond = 60;
constexpr int kSteadyFrames = 600;
// Past the intro and the first spawns, into a run's steady stream.
constexpr double kWarmUpSeconds = 20;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int usage() {
    fmt::print(stderr,
               "usage: bench_frame speed SCENE MODE SECONDS | allocations SCENE | growth SECONDS... | teardown N\n");
    return 2;
}

int speed(std::string_view scene, std::string_view modeName, double seconds) {
    const auto mode = GameMode::parse(modeName);
    if (!mode) return usage();
    bench_support::AutoplayRun loop(std::string(scene), 7, *mode);
    if (!loop.loaded) return 1;
    const auto start = Clock::now();
    loop.world->stepSeconds(seconds);
    const double wall = secondsSince(start);
    fmt::print("{{\"scene\": \"{}\", \"mode\": \"{}\", \"game_seconds\": {}, \"wall_seconds\": {:.6f}, \"realtime\": {:.1f}}}\n",
               scene, modeName, seconds, wall, seconds / wall);
    return 0;
}

// Objects join at the end of the list, so a frame that leaves both its length
// and its last object as they were created and destroyed nothing.
struct ObjectsMark {
    size_t count = 0;
    uint32_t lastSlot = 0, lastGeneration = 0;
    explicit ObjectsMark(const core::World& world) : count(world.objectCount()) {
        if (count == 0) return;
        lastSlot = world.objects().back()->slot();
        lastGeneration = world.objects().back()->generation();
    }
    bool operator==(const ObjectsMark&) const = default;
};

struct SteadyCount {
    int frames = 0;
    long allocations = 0;
};

// Frames that create or destroy an object allocate for it, and so does the
// next, where the new components start; every other frame is steady and
// should allocate nothing.
SteadyCount allocationsOverSteadyFrames(bench_support::AutoplayRun& loop, int frames) {
    SteadyCount count;
    bool changedBefore = true;
    for (int i = 0; i < frames * 20 && count.frames < frames; ++i) {
        const ObjectsMark mark(*loop.world);
        const long before = gAllocations.load();
        loop.world->step();
        const bool changed = !(ObjectsMark(*loop.world) == mark);
        const bool steady = !changed && !changedBefore;
        changedBefore = changed;
        if (!steady) continue;
        count.allocations += gAllocations.load() - before;
        ++count.frames;
    }
    return count;
}

int allocations(std::string_view scene) {
    bench_support::AutoplayRun loop{std::string(scene)};
    if (!loop.loaded) return 1;
    loop.world->stepSeconds(kWarmUpSeconds);
    const SteadyCount headless = allocationsOverSteadyFrames(loop, kSteadyFrames);
    // A window's frame builds the draw list; its first frames size the buffers.
    loop.world->system<core::RenderSystem>().drawWhenHeadless = true;
    loop.world->stepFrames(kFramesPerSecond);
    const SteadyCount drawn = allocationsOverSteadyFrames(loop, kSteadyFrames);
    fmt::print("{{\"scene\": \"{}\", \"headless_frames\": {}, \"headless\": {}, \"drawn_frames\": {}, \"drawn\": {}}}\n",
               scene, headless.frames, headless.allocations, drawn.frames, drawn.allocations);
    const bool whole = headless.frames == kSteadyFrames && drawn.frames == kSteadyFrames;
    return whole && headless.allocations == 0 && drawn.allocations == 0 ? 0 : 1;
}

int growth(int argc, char** argv) {
    bench_support::AutoplayRun loop;
    if (!loop.loaded) return 1;
    int64_t frame = 0;
    for (int i = 0; i < argc; ++i) {
        const int64_t until = static_cast<int64_t>(std::atof(argv[i]) * kFramesPerSecond);
        loop.world->stepFrames(until - frame);
        frame = until;
        CALLGRIND_DUMP_STATS_AT(fmt::format("second {}", argv[i]).c_str());
    }
    return 0;
}

// Scenery as scenes have it: a renderer and a collider each, every tenth
// object a canvas with an image.
void buildScene(core::World& world, int objects) {
    for (int i = 0; i < objects; ++i) {
        core::GameObject* o = world.createObject("Prop");
        o->transform.setPosition({static_cast<float>(i % 100) * 3, 0, static_cast<float>(i / 100) * 3});
        o->AddComponent<core::MeshRenderer>();
        o->AddComponent<core::BoxCollider>();
        if (i % 10 == 0) {
            o->AddComponent<core::Canvas>();
            o->AddComponent<core::Image>();
        }
    }
}

int teardown(int objects) {
    bench_support::AutoplayRun loop{"sandbox"};
    if (!loop.loaded) return 1;
    auto start = Clock::now();
    buildScene(*loop.world, objects);
    loop.world->step();
    const double load = secondsSince(start);
    start = Clock::now();
    const bool left = loop.world->loadSceneNow("sandbox");
    const double leave = secondsSince(start);
    fmt::print("{{\"objects\": {}, \"load_us_per_object\": {:.3f}, \"leave_us_per_object\": {:.3f}}}\n", objects,
               load * 1e6 / objects, leave * 1e6 / objects);
    return left ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "speed" && argc == 5) return speed(argv[2], argv[3], std::atof(argv[4]));
    if (command == "allocations" && argc == 3) return allocations(argv[2]);
    if (command == "growth" && argc > 2) return growth(argc - 2, argv + 2);
    if (command == "teardown" && argc == 3) return teardown(std::atoi(argv[2]));
    return usage();
}
