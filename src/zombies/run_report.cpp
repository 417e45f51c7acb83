// The "run" section of the --report file: the last run's counters as the HUD,
// the vehicle and the store hold them at exit, what the score card banked
// (the run's row among it), and this run's statistics.
#include "core/objects/report.hpp"
#include "core/objects/world.hpp"
#include "hud/game_end.hpp"
#include "hud/ingame_ui_control.hpp"
#include "hud/run_row_report.hpp"
#include "persistence/keys.hpp"
#include "run/game_controller.hpp"
#include "run/player_car_control.hpp"
#include "zombies/run_stats.hpp"

#include <nlohmann/json.hpp>

namespace {

void fillRunSection(core::World& world, nlohmann::json& section) {
    // A scene without a run (a menu) reports nulls, not made-up zeros.
    const Tovik_IngameUiControl* hud = Tovik_IngameUiControl::Static.get();
    section["inGameDistance"] = hud ? nlohmann::json(hud->inGameDistance) : nlohmann::json();
    section["inGameKillsCount"] = hud ? nlohmann::json(hud->inGameKillsCount) : nlohmann::json();
    section["inGameCashCount"] = hud ? nlohmann::json(hud->inGameCashCount) : nlohmann::json();
    // Kills after the score card banked still count on the HUD; the bank is what the card took.
    const GameEnd* scoreCard = world.FindObjectOfType<GameEnd>();
    section["bankedCash"] = scoreCard ? nlohmann::json(static_cast<int>(scoreCard->TargetScoreCount)) : nlohmann::json();
    section["row"] = scoreCard && scoreCard->bankedRun ? runRowReport(*scoreCard->bankedRun) : nlohmann::json();
    const playerCarControl* vehicle = playerCarControl::Static.get();
    section["health"] = vehicle ? nlohmann::json(vehicle->health) : nlohmann::json();
    const GameController* controller = GameController::Static.get();
    section["isgameOver"] = controller ? nlohmann::json(controller->isgameOver) : nlohmann::json();
    section["TotalCoins"] = keys::getInt(world.store(), keys::TotalCoins);
    section["BestDistance"] = keys::getFloat(world.store(), keys::BestDistance);

    const RunCounters& c = runStats(world).counters;
    section["spawned"] = {{"enemy_cars", c.spawned.enemyCars},
                          {"smart_zombies", c.spawned.smartZombies},
                          {"normal_zombies", c.spawned.normalZombies}};
    section["clings"] = c.clings;
    section["kills"] = {{"bullet", c.kills.bullet},
                        {"run_over", c.kills.runOver},
                        {"nitrous", c.kills.nitrous},
                        {"damagecars", c.kills.damagecars}};
}

}  // namespace

DM_REGISTER_REPORT_SECTION("run", fillRunSection);
