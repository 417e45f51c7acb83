// The ad kit's cost to the game: frame times of a highway run while ten ad
// downloads crawl in from a slow local server, against the same run with
// none; and the memory the kit holds with every display filled.
#include "support/autoplay_run.hpp"

#include "ads/cross_promo.hpp"
#include "ads/kestra_sdk.hpp"
#include "ads/primary_native_ad_panel.hpp"
#include "ads/vast_ads.hpp"
#include "app/game_systems.hpp"
#include "core/engine/engine_systems.hpp"
#include "core/net/http_system.hpp"
#include "core/objects/assets.hpp"
#include "core/objects/class_wide.hpp"
#include "core/objects/load_context.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"
#include "core/platform/log.hpp"
#include "core/render/renderer.hpp"
#include "core/store/settings_store.hpp"
#include "core/time/time.hpp"
#include "core/ui/ui_canvas.hpp"
#include "core/ui/ui_image.hpp"
#include "core/ui/text.hpp"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

// ---- Live heap bytes, for the memory figure ---------------------------------------

namespace {
// Measures what the ad kit costs the game, as frame time and as heap bytes. The replaced new and
// delete operators keep one running total of live bytes, and the memory benchmark reads it before
// and after filling the kit. The frame benchmark starts a trickling local server, brings up a
// highway run, then steps the world and the ad clients together and reports percentiles of its own
// clock readings. Both benchmarks build a fresh world, and class-wide values are reset once that
// world is gone, so one run does not leak state into the next.
std::atomic<long long> gLiveBytes{0};
}

[[gnu::noinline]] void* operator new(std::size_t size) {
    // malloc(0) may return null, which would look like a failed allocation here, so an empty
    // request asks for one byte.
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    // Adds the block's usable size rather than the requested one, because delete can ask malloc
    // for that same figure again. A request for 20 bytes may add 24, and exactly 24 comes off
    // later. Relaxed order is enough, as the total guards no other data.
    gLiveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
// Forwards to the single-object form, so an array is counted once.
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    void* p = std::malloc(size ? size : 1);
    if (p) gLiveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
[[gnu::noinline]] void operator delete(void* p) noexcept {
    // The size has to be read before free(), after which the block may no longer be inspected.
    // Null was never counted and is skipped.
    if (p) gLiveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept { operator delete(p); }
// Ignores the size the compiler passes, since the total is kept in usable sizes.
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }

namespace {

using namespace std::chrono_literals;

// Answers every request with a long body, one byte every 50 ms.
struct SlowServer {
    // Returns only once the server is accepting, so a request sent straight after construction
    // finds it listening. The port is bound before the thread starts, which makes it readable
    // without a lock.
    SlowServer() {
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // 100000 bytes at 50 ms each would take about 5000 seconds, so a download does not
            // finish by itself within the benchmark.
            res.set_content_provider(100000, "application/xml", [this](size_t, size_t, httplib::DataSink& sink) {
                if (stopping) return false;
                std::this_thread::sleep_for(50ms);
                return sink.write("x", 1);
            });
        });
        // A trickling response occupies its worker for as long as it lasts. Sixteen workers leave
        // room for ten downloads at once.
        server.new_task_queue = [] { return new httplib::ThreadPool(16); };
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
    ~SlowServer() {
        // Must come before stop() and join(): a content provider sees the flag on its next call
        // and ends its response, which frees the worker the shutdown waits for.
        stopping = true;
        server.stop();
        thread.join();
    }
    httplib::Server server;
    std::thread thread;
    std::atomic<bool> stopping{false};
    int port = 0;
};

// Frame wall times of the run, with `downloads` ad requests kept in flight
// against the slow server through the game's HTTP client and ad clients.
void FrameWithSlowDownloads(benchmark::State& state) {
    setenv("no_proxy", "127.0.0.1", 1);
    const int downloads = static_cast<int>(state.range(0));
    SlowServer slow;
    bench_support::AutoplayRun run;
    if (!run.loaded) return state.SkipWithError("highWayGameplay does not load");
    core::World& world = *run.world;
    AdHost host(world, world.system<core::HttpSystem>().http());
    std::vector<std::unique_ptr<VastFullScreenAds>> clients;
    const std::string pattern = "http://127.0.0.1:" + std::to_string(slow.port) + "/slow?unit={adUnit}";
    for (int i = 0; i < downloads; ++i) {
        clients.push_back(std::make_unique<VastFullScreenAds>(host, "Slow", pattern));
        clients.back()->load("unit" + std::to_string(i));
    }
    world.stepSeconds(5);
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.step();
        for (auto& client : clients) client->update();
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        for (auto& client : clients)
            if (!client->isLoading()) client->load("again");
        state.ResumeTiming();
    }
    size_t inFlight = world.system<core::HttpSystem>().http().pendingCount();
    std::sort(frames.begin(), frames.end());
    state.counters["p50_ms"] = frames[frames.size() / 2];
    state.counters["p99_ms"] = frames[frames.size() * 99 / 100];
    state.counters["in_flight_at_end"] = static_cast<double>(inFlight);
}
BENCHMARK(FrameWithSlowDownloads)->Arg(0)->Arg(10)->Iterations(1800)->Unit(benchmark::kMicrosecond);

// Heap bytes held by the kit and its displays once every one has something to show.
void KitMemoryWithEveryDisplayFilled(benchmark::State& state) {
    for (auto _ : state) {
        core::Log log;
        auto store = core::SettingsStore::open(":memory:", log);
        auto world = std::make_unique<core::World>(log, *store, core::WorldOptions{});
        core::installEngineSystems(*world);
        app::installGameSystems(*world);
        world->system<core::RenderSystem>().drawWhenHeadless = false;
        world->stepFrames(2);
        const long long before = gLiveBytes.load();

        world->Instantiate("ads/ad_kit", {0, 0, 0}, core::identityQuat());
        world->Instantiate("ads/server_ads", {0, 0, 0}, core::identityQuat());
        world->Instantiate("ads/promo_banner", {0, 0, 0}, core::identityQuat());
        world->Instantiate("ads/promo_icon", {0, 0, 0}, core::identityQuat());
        auto* canvas = world->createObject("MenuCanvas");
        canvas->AddComponent<core::Canvas>();
        core::LoadContext ctx(&world->assets(), "ads bench");
        core::Prefab panel;
        panel.asset = world->assets().prefab("ads/native_ad_panel", ctx);
        world->Instantiate(panel, {0, 0, 0}, core::identityQuat(), &canvas->transform);
        world->stepFrames(30);
        KestraSdk& kit = *KestraSdk::Instance(*world);
        kit.ShowBanner();
        kit.sources.secondaryInterstitial->load(kit.secondarySdkKey);
        kit.ShowSplashAd();
        world->stepFrames(30);
        kit.ShowSplashAd();  // the splash creative up over the menu
        kit.showKestraInterstitial();
        world->stepFrames(2);
        const bool filled = kit.sources.primaryInterstitial->isLoaded() && kit.sources.primaryRewarded->isLoaded() &&
                            kit.sources.secondaryInterstitial->isLoaded() && kit.sources.splash->isShowing() &&
                            kit.crossPromo && kit.crossPromo->isShowing();
        const long long held = gLiveBytes.load() - before;
        state.counters["kit_bytes"] = static_cast<double>(held);
        state.counters["kit_MB"] = static_cast<double>(held) / (1024.0 * 1024.0);
        state.counters["every_display_filled"] = filled ? 1 : 0;
        world.reset();
        core::resetClassWideValues();
    }
}
BENCHMARK(KitMemoryWithEveryDisplayFilled)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
