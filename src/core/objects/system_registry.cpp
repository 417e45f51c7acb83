/*
 * Gathers system installers in a shared list and runs them on a World by ascending order value.
 */
#include "core/objects/system_registry.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace core {

namespace {
struct Entry {
    int order;
    std::function<void(World&)> install;
};

std::vector<Entry>& entries() {
    static std::vector<Entry> all;
    return all;
}
}  // namespace

void registerSystem(int order, std::function<void(World&)> install) {
    entries().push_back({order, std::move(install)});
}

void installRegisteredSystems(World& world) {
    auto sorted = entries();
    // The stable sort keeps registration order among equal values; sorting a copy leaves the
    // shared list as registered.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (auto& e : sorted) e.install(world);
}

}  // namespace core
