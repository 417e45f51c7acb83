// Settings store costs on the real disk: writes are synced one by one, reads
// are made every frame.
#include "core/platform/log.hpp"
#include "core/store/settings_store.hpp"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSetsPerBatch = 10'000;
constexpr int kGetsPerBatch = 100'000;

struct TempStore {
    // mkdtemp replaces the X characters in the string's own buffer, so pattern holds the real
    // folder name only after the call succeeds.
    TempStore() {
        std::string pattern = (fs::temp_directory_path() / "dm-store-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder = pattern;
        store = core::SettingsStore::open(folder + "/settings.db", log);
    }
    ~TempStore() {
        // The store goes first, so it no longer holds its database when the folder under it is
        // deleted.
        store.reset();
        if (!folder.empty()) fs::remove_all(folder);
    }

    // Declared before the store, which is opened with it: members are destroyed in reverse order,
    // so the log outlives the store.
    core::Log log;
    std::string folder;
    std::unique_ptr<core::SettingsStore> store;
};

// The keys a frame touches: a few dozen short names.
std::vector<std::string> frameKeys() {
    std::vector<std::string> names;
    for (int i = 0; i < 32; ++i) names.push_back("Nitrous" + std::to_string(i) + "Cost");
    return names;
}

void BM_WriteThroughSets(benchmark::State& state) {
    TempStore temp;
    const std::vector<std::string> names = frameKeys();
    for (auto _ : state) {
        // The index wraps over the 32 names, so i = 0, 32 and 64 write the same key, with a
        // different value each time.
        for (int i = 0; i < kSetsPerBatch; ++i) temp.store->setInt(names[i % names.size()], i);
    }
    state.SetItemsProcessed(state.iterations() * kSetsPerBatch);
}
// A fixed count keeps the run short on a slow disk: 3 batches make 30,000 writes.
BENCHMARK(BM_WriteThroughSets)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Gets(benchmark::State& state) {
    TempStore temp;
    const std::vector<std::string> names = frameKeys();
    // Only even positions are set, so half of the reads below ask for a key that was never
    // written.
    for (size_t i = 0; i < names.size(); i += 2) temp.store->setInt(names[i], static_cast<int>(i));
    for (auto _ : state) {
        long sum = 0;
        for (int i = 0; i < kGetsPerBatch; ++i) sum += temp.store->getInt(names[i % names.size()], 100);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kGetsPerBatch);
}
BENCHMARK(BM_Gets)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
