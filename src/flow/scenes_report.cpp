// The --report entry "scenes_loaded": the scenes in the order they became active.
#include "core/objects/report.hpp"
#include "core/objects/world.hpp"

#include <nlohmann/json.hpp>

namespace {
void fillScenesLoaded(core::World& world, nlohmann::json& out) { out = world.scenesLoaded(); }
}  // namespace

DM_REGISTER_REPORT_SECTION("scenes_loaded", fillScenesLoaded);
