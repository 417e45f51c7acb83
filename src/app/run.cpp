#include "app/run.hpp"

#include "app/autoplay.hpp"
#include "app/bike_autoplay.hpp"
#include "app/check_assets.hpp"
#include "app/driven_input.hpp"
#include "app/frame_stats.hpp"
#include "app/game_systems.hpp"
#include "app/launch_clock.hpp"
#include "app/player_settings.hpp"
#include "app/stop_signals.hpp"
#include "app/window_icon.hpp"
#include "core/audio/audio.hpp"
#include "core/engine/engine_systems.hpp"
#include "core/input/sdl_input.hpp"
#include "core/objects/asset_names.hpp"
#include "core/objects/assets.hpp"
#include "core/objects/report.hpp"
#include "core/objects/world.hpp"
#include "core/engine/device.hpp"
#include "core/platform/json_text.hpp"
#include "core/platform/window.hpp"
#include "core/render/renderer.hpp"
#include "core/render/screenshot.hpp"
#include "core/store/instance_lock.hpp"
#include "core/store/settings_store.hpp"
#include "core/ui/ui_system.hpp"
#include "legacy/game_mode.hpp"
#include "options/apply_options.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace app {

namespace {
bool isDevBuild(const Options& options) {
#ifdef DM_DEV_BUILD
    (void)options;
    return true;
#else
    return options.dev;
#endif
}

bool writeReport(const std::string& path, const nlohmann::json& report, core::Log& log) {
    std::ofstream out(path);
    if (!out) {
        log.errorf("cannot write the report to {}", path);
        return false;
    }
    out << report.dump(2) << '\n';
    return static_cast<bool>(out);
}
size_t peakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<size_t>(usage.ru_maxrss);
}

nlohmann::json benchJson(const FrameStats& stats, double wallSeconds, const core::World& world) {
    return {{"scene", world.activeScene().name},
            {"frames", stats.frames()},
            {"game_seconds", world.time.time},
            {"wall_seconds", wallSeconds},
            {"frame_us", {{"p50", stats.percentileMicros(50)}, {"p95", stats.percentileMicros(95)},
                          {"p99", stats.percentileMicros(99)}}},
            {"draw_calls", {{"p50", stats.drawCallPercentile(50)}, {"p95", stats.drawCallPercentile(95)}}},
            {"peak_objects", stats.peakObjects()},
            {"peak_rss_mb", static_cast<double>(peakResidentKilobytes()) / 1024.0}};
}

// An hour of play records a few megabytes; anything far larger is not a recording.
constexpr size_t kMaxReplayBytes = 64 * 1024 * 1024;

// Every input source a run may drive the world with; the last one attached wins.
struct InputSources {
    core::RealClock realClock;
    std::unique_ptr<core::SdlInput> live;
    std::unique_ptr<core::ScriptedInput> replay;
    std::unique_ptr<core::InputSource> autoplay;
    std::unique_ptr<DrivenInput> driven;
    std::ofstream record;
};

// No store (and logged) when the path cannot be used. What is said before the
// log file beside the save exists reaches that file once it does.
core::SessionStore openStoreAndLog(const Options& options, core::Log& log) {
    log.holdLines();
    log.addSink(std::make_shared<core::ConsoleSink>());
    std::string storePath = options.storePath.empty() ? core::SettingsStore::defaultPath() : options.storePath;
    std::string why;
    core::SessionStore session;
    if (!core::SettingsStore::canUse(storePath, why))
        log.errorf("cannot use the settings store {}: {}", storePath, why);
    else
        session = core::openSessionStore(storePath, log);
    // A player's run keeps its log beside the save; tools and tests keep theirs on the console.
    if (options.storePath.empty() && !storePath.empty() && session.store)
        log.addSinkWithHeld(std::make_shared<core::FileSink>(
            std::filesystem::path(storePath).replace_filename("dead-mile.log").string()));
    log.dropHeld();
    return session;
}

// False (and logged) when a window was wanted and could not be opened.
bool openWindow(const core::WindowOptions& windowOptions, bool headless, core::Log& log,
                std::unique_ptr<core::Window>& window) {
    if (headless) return true;
    std::string error;
    window = core::Window::open(windowOptions, log, error);
    if (!window) log.errorf("cannot open the window: {} (use --headless to run without one)", error);
    return window != nullptr;
}

core::WorldOptions worldOptionsOf(const Options& options, bool headless) {
    core::WorldOptions worldOptions;
    if (!options.assetsDir.empty()) worldOptions.assetDir = options.assetsDir;
    worldOptions.seed = options.seed;
    worldOptions.headless = headless;
    // A window means a player waiting for the first frame; benchmarks keep start-up work in front.
    worldOptions.backgroundLoading = !headless && !options.bench;
    worldOptions.devBuild = isDevBuild(options);
    worldOptions.autoplay = options.autoplay;
    worldOptions.fullscreen = options.fullscreen && !options.windowed;
    worldOptions.settingsPath = options.settingsPath;
    return worldOptions;
}

void configureRendering(const Options& options, bool windowed, core::World& world) {
    // Nobody looks at a plain headless run: skip building what would be drawn.
    if (!windowed && !options.bench) world.system<core::RenderSystem>().drawWhenHeadless = false;
    // Reading the window back after a swap works on some drivers only; keep our own frame.
    if (!options.capturePath.empty()) world.system<core::RenderSystem>().keepLastFrame = true;
}

// False (and logged) when a source the options name cannot be used.
bool attachInputSources(const Options& options, core::Window* window, core::World& world, InputSources& sources,
                        core::Log& log) {
    if (window) {
        if (!world.system<core::RenderSystem>().attachWindow(*window)) return false;
        sources.live = std::make_unique<core::SdlInput>(*window);
        sources.live->useTuning(world.input.tuning);
        world.input.rumble.setMotors(sources.live.get());
        world.input.setSource(sources.live.get());
        world.setClock(&sources.realClock);
    }
    if (!options.replayPath.empty()) {
        std::string text;
        std::string error;
        if (!core::readTextFile(options.replayPath, kMaxReplayBytes, text, error) ||
            !(sources.replay = core::ScriptedInput::parse(text, error))) {
            log.errorf("cannot replay {}: {}", options.replayPath, error);
            return false;
        }
        world.input.setSource(sources.replay.get());
    }
    if (options.autoplay) {
        if (sources.replay) {
            log.error("--autoplay and --replay both drive the input; give one of them");
            return false;
        }
        if (GameMode::ridesBike())
            sources.autoplay = std::make_unique<BikeAutoplayDriver>(world);
        else
            sources.autoplay = std::make_unique<AutoplayDriver>(world, options.seed);
        world.input.setSource(sources.autoplay.get());
    }
    if (sources.live && world.input.source() != sources.live.get()) {
        sources.driven = std::make_unique<DrivenInput>(*world.input.source(), *sources.live);
        world.input.setSource(sources.driven.get());
    }
    if (!options.recordPath.empty()) {
        sources.record.open(options.recordPath);
        if (!sources.record) {
            log.errorf("cannot record to {}", options.recordPath);
            return false;
        }
        world.input.setObserver(
            [&record = sources.record](const core::InputEvent& e) { record << core::ScriptedInput::format(e) << '\n'; });
    }
    return true;
}

// The scene the options name, or the first of the build list; empty (and logged) when there is none.
std::string startScene(const Options& options, core::World& world, core::Log& log) {
    if (!options.scene.empty()) {
        if (core::isPlainAssetName(options.scene, core::AssetNameKind::Scene)) return options.scene;
        log.errorf("cannot start: --scene {} is not a plain scene name (letters, digits, _ and -)",
                   core::quotedName(options.scene));
        return {};
    }
    const auto& scenes = world.assets().buildScenes();
    if (scenes.empty()) {
        log.error("build.json lists no scenes");
        return {};
    }
    return scenes.front();
}

// When each scene's first frame was done, in wall-clock milliseconds since
// 1970, so a launcher that notes the time before it starts the game can tell
// how long the player waited.
struct FirstFrame {
    std::string scene;
    int64_t unixMilliseconds = 0;
};

int64_t unixMillisecondsNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Steps the world until the options, the player or the device end the run; returns the wall seconds taken.
double runLoop(const Options& options, core::Window* window, core::World& world, core::RealClock& realClock,
               FrameStats& stats, std::vector<FirstFrame>& firstFrames) {
    auto wallStart = std::chrono::steady_clock::now();
    bool deferredDevicesOpen = false;
    for (;;) {
        if (options.frames && world.time.frameCount >= *options.frames) break;
        if (options.seconds && world.time.unscaledTime >= *options.seconds - 1e-9) break;
        if (world.input.quitRequested() || world.system<core::Device>().quitRequested()) break;
        if (const int signal = stopSignal()) {
            world.log().infof("stopped by {}", signalName(signal));
            break;
        }
        if (window && window->paused()) {
            if (!window->waitWhilePaused([] { return stopSignal() != 0; })) break;
            realClock = core::RealClock{};  // the time away is no frame
        }
        auto frameStart = std::chrono::steady_clock::now();
        // A switch comes at the end of a step, so this frame shows the scene active before it.
        const size_t scenesBefore = world.scenesLoaded().size();
        world.step();
        stats.addFrame(std::chrono::steady_clock::now() - frameStart, world.objectCount(),
                       world.system<core::RenderSystem>().stats().drawCalls);
        if (scenesBefore > firstFrames.size())
            firstFrames.push_back({world.scenesLoaded()[scenesBefore - 1], unixMillisecondsNow()});
        if (!deferredDevicesOpen) {
            core::openDeferredDevices(world);
            deferredDevicesOpen = true;
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
}

// The picture, the report and the bench line the options ask for; the exit code.
int writeOutputs(const Options& options, core::World& world, const FrameStats& stats, double wallSeconds,
                 const std::vector<FirstFrame>& firstFrames, core::Log& log) {
    if (!options.capturePath.empty()) {
        std::string error;
        if (!core::captureScreenshot(world, options.capturePath, 1, error)) {
            log.errorf("cannot capture the last frame to {}: {}", options.capturePath, error);
            return 1;
        }
    }
    if (!options.reportPath.empty()) {
        nlohmann::json report;
        report["scene"] = world.activeScene().name;
        report["frames"] = world.time.frameCount;
        report["game_seconds"] = world.time.time;
        report["wall_seconds"] = wallSeconds;
        report["frame_us"] = {{"p50", stats.percentileMicros(50)},
                              {"p95", stats.percentileMicros(95)},
                              {"p99", stats.percentileMicros(99)}};
        report["peak_objects"] = stats.peakObjects();
        report["first_frames"] = nlohmann::json::array();
        for (const FirstFrame& f : firstFrames)
            report["first_frames"].push_back({{"scene", f.scene}, {"unix_ms", f.unixMilliseconds}});
        core::fillReportSections(world, report);
        if (!writeReport(options.reportPath, report, log)) return 1;
    }
    if (options.bench) fmt::print("{}\n", benchJson(stats, wallSeconds, world).dump());
    return 0;
}

// The player's options into the world; the command line's --pause-on-focus-loss holds whatever they say.
void applyPlayerOptions(const Options& options, const ::options::GameOptions& player, core::World& world) {
    world.input.tuning.alwaysPauseOnFocusLoss = options.pauseOnFocusLoss;
    ::options::applyOptions(player, world);
}

// What the start needs that touches neither SDL nor GL, made on a second
// thread while the first opens the window: the start scene, built, and the
// font its first frame sets. Nothing else uses the world until it is joined.
struct StartPrepared {
    core::BuiltScene scene;
    double milliseconds = 0;
};

StartPrepared prepareStart(core::World& world, const std::string& scene, bool windowed) {
    const auto start = std::chrono::steady_clock::now();
    StartPrepared prepared{world.buildScene(scene)};
    if (windowed) world.system<core::Ui>().font();
    prepared.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return prepared;
}

// The window opens on this thread while the start scene is built on a second
// one (none when `scene` is empty); false when the window was wanted and did not open.
bool openWindowBesideStart(const core::WindowOptions& windowOptions, bool headless, core::World& world,
                           const std::string& scene, core::Log& log, std::unique_ptr<core::Window>& window,
                           StartPrepared& prepared) {
    // Made before the second thread starts and let go after it is joined.
    const core::NoComposeTable noComposeTable;
    std::future<StartPrepared> preparing;
    if (!scene.empty()) preparing = std::async(std::launch::async, prepareStart, std::ref(world), scene, !headless);
    const bool opened = openWindow(windowOptions, headless, log, window);
    if (preparing.valid()) prepared = preparing.get();
    return opened;
}

// The first frame, and the time each phase before it took when --launch-times asks.
void firstFrame(const Options& options, core::World& world, LaunchClock& clock) {
    if (!options.launchTimes) return;
    world.step();
    clock.mark("first_frame");
    clock.note("sound", world.system<core::Audio>().loadMilliseconds());
    fmt::print("{}\n", clock.json().dump());
}
// A second game on a save shows why it plays no run until the player closes
// it (or the options' frames run out), then ends with a failure.
int refuseToPlay(const Options& options, core::Window* window, core::World& world, core::RealClock& realClock) {
    if (!window && !options.frames && !options.seconds) return 2;
    FrameStats stats;
    std::vector<FirstFrame> firstFrames;
    runLoop(options, window, world, realClock, stats, firstFrames);
    std::string error;
    if (!options.capturePath.empty() && !core::captureScreenshot(world, options.capturePath, 1, error))
        world.log().errorf("cannot capture the last frame to {}: {}", options.capturePath, error);
    return 2;
}
}  // namespace

int run(const Options& options) {
    LaunchClock clock;
    catchStopSignals();
    core::Log log;
    const core::SessionStore session = openStoreAndLog(options, log);
    if (!session.store) return 2;
    core::SettingsStore& store = *session.store;
    const ::options::GameOptions player = playerOptions(options, store, log);
    clock.mark("store");

    const bool headless = options.headless || options.checkAssets;
    // Declared before the world, which frees GL objects as it goes, so the window outlives it.
    std::unique_ptr<core::Window> window;
    core::World world(log, store, worldOptionsOf(options, headless));
    core::installEngineSystems(world);
    installGameSystems(world);
    configureRendering(options, !headless, world);
    if (options.checkAssets) return checkAssets(world) == 0 ? 0 : 1;
    GameMode::current = GameMode::parse(options.mode).value_or(GameModes::car);
    // A second game on the save plays no scene (refuseToPlay).
    const std::string scene = session.anotherGameRuns ? std::string() : startScene(options, world, log);
    if (!session.anotherGameRuns && scene.empty()) return 2;
    clock.mark("world");

    StartPrepared prepared;
    const bool opened = openWindowBesideStart(windowOptionsOf(options, player), headless, world, scene, log, window,
                                              prepared);
    clock.mark("window");
    clock.note("scene_built_beside_window", prepared.milliseconds);
    if (!opened) return 2;
    if (window) showWindowIcon(*window, world.assets(), log);

    InputSources sources;
    if (!attachInputSources(options, window.get(), world, sources, log)) return 2;
    applyPlayerOptions(options, player, world);
    clock.mark("gl_and_input");
    if (session.anotherGameRuns) return refuseToPlay(options, window.get(), world, sources.realClock);
    if (!world.enterScene(std::move(prepared.scene))) {
        log.errorf("cannot start: scene \"{}\" is missing or invalid", scene);
        return 2;
    }
    clock.mark("scene");
    firstFrame(options, world, clock);

    FrameStats stats;
    std::vector<FirstFrame> firstFrames;
    const double wallSeconds = runLoop(options, window.get(), world, sources.realClock, stats, firstFrames);
    if (int code = writeOutputs(options, world, stats, wallSeconds, firstFrames, log)) return code;
    if (window && remembersWindow(options)) rememberWindow(*window, store, log);
    store.save();
    return 0;
}

}  // namespace app
