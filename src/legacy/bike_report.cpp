// The "mode" and "bike" sections of the --report file: the mode that led into
// the scene and, in a bike run, its counters as they stand at exit and the
// row it banked.
#include "core/objects/report.hpp"
#include "core/objects/world.hpp"
#include "hud/run_row_report.hpp"
#include "legacy/game_mode.hpp"
#include "legacy/game_play_controller.hpp"
#include "legacy/mission_ai.hpp"
#include "legacy/player_bike_control.hpp"
#include "legacy/ui_control.hpp"

#include <nlohmann/json.hpp>

namespace {

void fillModeSection(core::World&, nlohmann::json& section) { section = std::string(GameMode::name(GameMode::current)); }

void fillBikeSection(core::World& world, nlohmann::json& section) {
    // Without a bike run the section stays empty.
    const GamePlayController* run = GamePlayController::Static.get();
    if (!run) return;
    const playerBIKEControl* bike = playerBIKEControl::Static.get();
    section["distanceTravelled"] = GamePlayController::distanceTravelled;
    section["collectedCoinsCounts"] = GamePlayController::collectedCoinsCounts;
    section["score"] = run->score;
    section["isGameEnded"] = GamePlayController::isGameEnded;
    section["coins_collected"] = bike ? bike->coinsCollected : 0;
    section["zombies_hit"] = bike ? bike->zombiesHit : 0;
    const UIControl* hud = UIControl::Static.get();
    section["close_calls"] = hud ? hud->closeCallsEarned : 0;
    section["row"] = run->bankedRun ? runRowReport(*run->bankedRun) : nlohmann::json();
    if (GameMode::current != GameModes::missions) return;
    const MissionAI* mission = world.FindObjectOfType<MissionAI>();
    section["level"] = mission ? nlohmann::json(mission->level) : nlohmann::json();
    section["levelComplete"] = mission && mission->complete;
}

}  // namespace

DM_REGISTER_REPORT_SECTION("mode", fillModeSection);
DM_REGISTER_REPORT_SECTION("bike", fillBikeSection);
