#include "legacy/mission_ai.hpp"

#include "core/objects/world.hpp"
#include "legacy/game_manager.hpp"
#include "legacy/game_play_controller.hpp"
#include "legacy/level_manager.hpp"
#include "legacy/player_bike_control.hpp"
#include "persistence/preferences.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {
// Indexed by the value of MissionGoal, so the order must follow the enum.
constexpr std::string_view kUnits[] = {"m", "coins", "zombies"};
}

void MissionAI::Start() {
    // The shortest list decides: 5 goals, 5 targets and 4 time limits leave 4 playable levels.
    const size_t levels = std::min({goals.size(), targets.size(), timeLimits.size()});
    if (levels == 0) {
        world().log().error("MissionAI: goals, targets and timeLimits need one entry per level; no mission to play");
        // Keeps Update from indexing the empty lists.
        finished = true;
        return;
    }
    level = LevelManager::levelInRange(Preferences::Instance(world().store()).Level(), static_cast<int>(levels));
    timeLeft = timeLimits[static_cast<size_t>(level - 1)];
    showProgress();
}

int MissionAI::progress() const {
    const playerBIKEControl* bike = playerBIKEControl::Static.get();
    switch (goals[static_cast<size_t>(level - 1)]) {
        case MissionGoal::distance: return std::max(0, GamePlayController::distanceTravelled);
        case MissionGoal::coins: return bike ? bike->coinsCollected : 0;
        case MissionGoal::zombies: return bike ? bike->zombiesHit : 0;
    }
    return 0;
}

void MissionAI::Update() {
    if (finished) return;
    const GamePlayController* run = GamePlayController::Static.get();
    if (GamePlayController::isGameEnded) {
        // The crash has told the manager already.
        finished = true;
        return;
    }
    if (!run || !run->isStarted()) return;
    timeLeft = std::max(0.0f, timeLeft - world().time.deltaTime);
    // The target is tested before the clock, so reaching it in the very frame the time runs out
    // still wins.
    if (progress() >= targets[static_cast<size_t>(level - 1)])
        finish(true);
    else if (timeLeft <= 0)
        finish(false);
    showProgress();
}

// The bike stops either way; the manager shows the panel of the outcome.
void MissionAI::finish(bool reached) {
    finished = true;
    complete = reached;
    if (GamePlayController* run = GamePlayController::Static.get())
        run->stopRun(reached ? "mission complete" : "time up");
    GameManager* manager = GameManager::instance.get();
    if (!manager) return;
    if (reached)
        manager->LevelComplete();
    else
        manager->GameOver();
}

void MissionAI::showProgress() {
    const size_t entry = static_cast<size_t>(level - 1);
    // Overshoot is capped for display: 530 of 500 reads "500 / 500 m".
    std::string goal = fmt::format("{} / {} {}", std::min(progress(), targets[entry]), targets[entry],
                                   kUnits[static_cast<size_t>(goals[entry])]);
    if (goal != shownGoal_) {
        if (core::Text* text = txtGoal.get()) text->text = goal;
        shownGoal_ = std::move(goal);
    }
    // Rounded up, so 0.2 seconds left still reads 0:01 and 65.3 reads 1:06; 0:00 appears only once
    // the time is up.
    const int seconds = static_cast<int>(std::ceil(timeLeft));
    std::string time = fmt::format("{}:{:02}", seconds / 60, seconds % 60);
    if (time != shownTime_) {
        if (core::Text* text = txtTime.get()) text->text = time;
        shownTime_ = std::move(time);
    }
}

void MissionAI::describe(core::Describe<MissionAI>& d) {
    d.field("goals", &MissionAI::goals)
        .field("targets", &MissionAI::targets)
        .field("timeLimits", &MissionAI::timeLimits)
        .field("txtGoal", &MissionAI::txtGoal)
        .field("txtTime", &MissionAI::txtTime);
}

DM_REGISTER_COMPONENT(MissionAI);
