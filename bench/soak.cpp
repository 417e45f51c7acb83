// Soak: autoplay runs of the highway, seeded and back to back, headless, on a
// save on disk, for an hour of wall time (or --minutes N). Resident memory and
// open files are sampled every --sample-seconds (60) and printed as one JSON
// line each; the last line compares the first minute with the end.
//
//   build/release/bench/bench_soak --minutes 60 > soak.jsonl
#include "app/autoplay.hpp"
#include "app/frame_stats.hpp"
#include "app/game_systems.hpp"
#include "core/engine/engine_systems.hpp"
#include "core/objects/world.hpp"
#include "core/platform/log.hpp"
#include "core/render/renderer.hpp"
#include "core/store/settings_store.hpp"
#include "persistence/keys.hpp"
#include "run/game_controller.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kRunCapSeconds = 240;       // game seconds; a run that never ends is cut here
constexpr double kScoreCardSeconds = 4;      // after the crash, so the score card banks

// Resident memory of the heap and stacks ("RssAnon"): what a leak grows. The
// mapped program and libraries ("RssFile") come and go with the machine's
// memory pressure, so they are reported beside it but not compared.
double residentMegabytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field)) return std::atof(line.c_str() + field.size()) / 1024.0;
    return 0;
}

int openFiles() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count - 1;  // the iterator's own descriptor
}

double argument(int argc, char** argv, const char* name, double fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return std::atof(argv[i + 1]);
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const double minutes = argument(argc, argv, "--minutes", 60);
    const double sampleSeconds = argument(argc, argv, "--sample-seconds", 60);
    const auto seed = static_cast<uint64_t>(argument(argc, argv, "--seed", 1));

    std::string pattern = (fs::temp_directory_path() / "dm-soak-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    core::Log log;
    log.addSink(std::make_shared<core::ConsoleSink>());
    auto store = core::SettingsStore::open(pattern + "/settings.db", log);
    core::WorldOptions options;
    options.autoplay = true;
    options.seed = seed;
    core::World world(log, *store, options);
    core::installEngineSystems(world);
    app::installGameSystems(world);
    world.system<core::RenderSystem>().drawWhenHeadless = false;

    app::FrameStats stats;
    const Clock::time_point start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    double nextSample = 0;
    double firstMinuteRss = 0;
    int runs = 0;
    while (elapsed() < minutes * 60) {
        AutoplayDriver driver(world, seed + static_cast<uint64_t>(runs));
        world.input.setSource(&driver);
        if (!world.loadSceneNow("highWayGameplay")) return 1;
        const double runStart = world.time.time;
        double overAt = -1;
        while (world.time.time - runStart < kRunCapSeconds) {
            const Clock::time_point frameStart = Clock::now();
            world.step();
            stats.addFrame(Clock::now() - frameStart, world.objectCount());
            const GameController* run = GameController::Static.get();
            if (overAt < 0 && run && run->isgameOver) overAt = world.time.time;
            if (overAt >= 0 && world.time.time - overAt > kScoreCardSeconds) break;
            if (elapsed() >= nextSample) {
                const double rss = residentMegabytes("RssAnon:");
                if (nextSample <= 60) firstMinuteRss = rss;
                fmt::print("{{\"wall_s\": {:.0f}, \"runs\": {}, \"frames\": {}, \"rss_anon_mb\": {:.1f}, "
                           "\"rss_file_mb\": {:.1f}, \"open_files\": {}}}\n",
                           elapsed(), runs, stats.frames(), rss, residentMegabytes("RssFile:"), openFiles());
                std::fflush(stdout);
                nextSample += sampleSeconds;
            }
        }
        world.input.setSource(nullptr);
        ++runs;
    }
    const double endRss = residentMegabytes("RssAnon:");
    fmt::print("{{\"runs\": {}, \"frames\": {}, \"frame_us_p50\": {:.0f}, \"frame_us_p99\": {:.0f}, "
               "\"coins_banked\": {}, \"rss_anon_mb_first_minute\": {:.1f}, \"rss_anon_mb_end\": {:.1f}, "
               "\"rss_change_percent\": {:.2f}, \"open_files_end\": {}}}\n",
               runs, stats.frames(), stats.percentileMicros(50), stats.percentileMicros(99),
               keys::getInt(*store, keys::TotalCoins), firstMinuteRss, endRss,
               firstMinuteRss > 0 ? (endRss - firstMinuteRss) / firstMinuteRss * 100 : 0.0, openFiles());
    store.reset();
    fs::remove_all(pattern);
    return 0;
}
