// A whole run of "highWayGameplay" under the autoplay driver, headless: frame
// cost with the zombies the run spawns, and with ten times as many alive.
#include "support/autoplay_run.hpp"

#include "core/objects/game_object.hpp"
#include "run/game_controller.hpp"
#include "zombies/normal_zombie_controller.hpp"
#include "zombies/smart_zombie_controller.hpp"

#include <benchmark/benchmark.h>

#include <set>

namespace {

struct Run : bench_support::AutoplayRun {
    explicit Run(int zombieFactor) : factor(zombieFactor) {}

    // Each zombie the run spawns brings factor - 1 copies of its kind beside it.
    void multiplyNewZombies() {
        // A factor of 1 is the plain run, and without a controller there are no templates to copy
        // from.
        if (factor <= 1 || !GameController::Static) return;
        GameController& controller = *GameController::Static;
        auto copy = [&](core::Component& zombie, const std::vector<core::Prefab>& templates) {
            // insert() reports whether the slot is new, so a zombie is multiplied on the first
            // pass that sees it and skipped afterwards.
            if (!seen.insert(zombie.slot()).second || templates.empty()) return;
            core::Vec3 at = zombie.transform().position();
            for (int i = 1; i < factor; ++i) {
                // Cycles through the templates starting at index 1: with three of them and a
                // factor of 10, the nine copies use 1, 2, 0, 1 and so on. They stand 3 units apart
                // along z, from 3 to 27 beyond the original.
                core::GameObject* extra =
                    world->Instantiate(templates[static_cast<size_t>(i) % templates.size()],
                                       at + core::Vec3{0, 0, 3.0f * static_cast<float>(i)}, core::identityQuat());
                if (!extra) continue;
                // Marks the copy's own components as handled. Otherwise the next pass would
                // multiply the copies too, and their number would explode.
                for (auto& c : extra->components()) seen.insert(c->slot());
                // A delayed destroy limits how long a copy stays, so the extra zombies do not pile
                // up over the run.
                world->Destroy(extra, 15);
            }
        };
        for (auto* z : world->FindObjectsOfType<SmartZombieController>()) copy(*z, controller.Zombies);
        for (auto* z : world->FindObjectsOfType<NormalZombieController>()) copy(*z, controller.NormalZombie);
    }

    size_t zombiesAlive() const {
        return world->FindObjectsOfType<SmartZombieController>().size() +
               world->FindObjectsOfType<NormalZombieController>().size();
    }

    int factor;
    std::set<uint32_t> seen;
};

void RunFrame(benchmark::State& state) {
    Run run(static_cast<int>(state.range(0)));
    if (!run.loaded) {
        state.SkipWithError("highWayGameplay does not load");
        return;
    }
    run.world->stepSeconds(10);  // past the intro, into a steady stream of spawns
    size_t peakObjects = 0;
    double zombieSamples = 0;
    size_t samples = 0;
    for (auto _ : state) {
        run.world->step();
        state.PauseTiming();
        run.multiplyNewZombies();
        // Counting searches the world for both zombie types, so it is done every 60th frame and
        // averaged at the end.
        if (run.world->time.frameCount % 60 == 0) {
            zombieSamples += static_cast<double>(run.zombiesAlive());
            ++samples;
        }
        state.ResumeTiming();
        peakObjects = std::max(peakObjects, run.world->objectCount());
    }
    state.counters["peak_objects"] = static_cast<double>(peakObjects);
    // The average over the samples taken, or 0 if there were none.
    state.counters["zombies_alive"] = samples ? zombieSamples / static_cast<double>(samples) : 0;
    // Each iteration is 1/60 of a game second. The flag multiplies by the iterations and divides
    // by the measured time: 7200 frames are 120 game seconds, so 2 seconds of measured time would
    // give 60.
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(1.0 / 60.0, benchmark::Counter::kIsIterationInvariantRate);
}
// The fixed count makes both factors cover the same length of play.
BENCHMARK(RunFrame)->Arg(1)->Arg(10)->Iterations(7200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
