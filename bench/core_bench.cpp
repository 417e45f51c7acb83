// Engine object model: Update dispatch, Instantiate/Destroy, steady-state allocations.
#include "core/engine/engine_systems.hpp"
#include "core/objects/assets.hpp"
#include "core/objects/game_object.hpp"
#include "core/platform/log.hpp"
#include "core/objects/prefab.hpp"
#include "core/objects/reflection.hpp"
#include "core/store/settings_store.hpp"
#include "core/objects/world.hpp"

#include "allocation_counter.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>


namespace {

// Measures the object model through one tiny component whose Update adds the frame time to an
// angle. A fixture supplies a world on an in-memory store and a temporary asset folder holding a
// ten-object template. The benchmarks step that world with many such components, call them
// directly for comparison, create and destroy the template, or count allocations per frame. Set-up
// and warm-up frames stay outside the timed loops.
class Spinner : public core::Behaviour {
public:
    float angle = 0;
    void Update() override { angle += world().time.deltaTime; }
    static void describe(core::Describe<Spinner>& d) { d.field("angle", &Spinner::angle); }
};

struct Fixture {
    Fixture() : store(core::SettingsStore::open(":memory:", log)), world(log, *store, options()) {
        core::installEngineSystems(world);
    }
    static core::WorldOptions options() {
        core::WorldOptions o;
        o.assetDir = assetDir().string();
        return o;
    }
    static std::filesystem::path assetDir() {
        static std::filesystem::path dir = [] {
            auto d = std::filesystem::temp_directory_path() / "dm-core-bench";
            std::filesystem::create_directories(d / "prefabs");
            std::ofstream(d / "build.json") << R"({"scenes": []})";
            std::string children;
            for (int i = 0; i < 9; ++i)
                children += std::string(i ? "," : "") + R"({"name": "Part)" + std::to_string(i) +
                            R"(", "position": [0, 1, 0], "components": [{"type": "Spinner", "angle": 1}]})";
            std::ofstream(d / "prefabs/ten.json")
                << R"({"name": "Root", "components": [{"type": "Spinner"}], "children": [)" << children << "]}";
            return d;
        }();
        return dir;
    }
    core::Log log;
    std::unique_ptr<core::SettingsStore> store;
    core::World world;
};

// A whole frame; the empty-world run gives the fixed cost of the other phases.
void UpdateDispatch(benchmark::State& state) {
    Fixture f;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) f.world.createObject("S")->AddComponent<Spinner>();
    // One untimed frame takes the first-frame work of the new components out of the measurement.
    f.world.step();
    for (auto _ : state) f.world.step();
}
BENCHMARK(UpdateDispatch)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same components, called through a plain loop of virtual calls.
void BareVirtualLoop(benchmark::State& state) {
    // Compare with UpdateDispatch at 10000 less its result at 0: what remains above this loop is
    // the engine's cost of reaching each component.
    Fixture f;
    const int count = static_cast<int>(state.range(0));
    std::vector<core::Component*> components;
    for (int i = 0; i < count; ++i) components.push_back(f.world.createObject("S")->AddComponent<Spinner>());
    f.world.step();
    for (auto _ : state)
        for (core::Component* c : components) c->Update();
}
BENCHMARK(BareVirtualLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

void InstantiateAndDestroyTenObjects(benchmark::State& state) {
    Fixture f;
    core::LoadContext ctx(&f.world.assets(), "bench");
    core::Prefab prefab{f.world.assets().prefab("ten", ctx)};
    // An empty prefab means the template failed to load, and timing it would give a meaningless
    // figure.
    if (!prefab) {
        state.SkipWithError("template did not compile");
        return;
    }
    for (auto _ : state) {
        core::GameObject* root = f.world.Instantiate(prefab, {0, 0, 0}, core::identityQuat());
        f.world.Destroy(root);
        // The step is timed along with the destroy, so the frame's fixed cost is part of this
        // result.
        f.world.step();
    }
}
BENCHMARK(InstantiateAndDestroyTenObjects)->Unit(benchmark::kMicrosecond);

void SteadySceneAllocations(benchmark::State& state) {
    Fixture f;
    for (int i = 0; i < 1000; ++i) f.world.createObject("S")->AddComponent<Spinner>();
    // Buffers that grow in the first frames do so before the counter is read.
    f.world.stepFrames(3);
    size_t frames = 0;
    long before = gAllocations.load();
    for (auto _ : state) {
        f.world.step();
        ++frames;
    }
    // A difference of two readings, so set-up allocations do not count. The maximum with 1 avoids
    // dividing by zero when no frame ran.
    state.counters["allocations_per_frame"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(std::max<size_t>(frames, 1));
}
BENCHMARK(SteadySceneAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace

// The template names its components by the string "Spinner", which this registration ties to the
// class.
DM_REGISTER_COMPONENT(Spinner);

BENCHMARK_MAIN();
