#include "zombies/run_stats.hpp"

#include "core/objects/world.hpp"
#include "run/game_controller.hpp"

#include <algorithm>

RunStats& runStats(core::World& world) { return world.system<RunStats>(); }

namespace {
template <class T>
void removeFrom(std::vector<T*>& list, T& item) {
    std::erase(list, &item);
}
}  // namespace

void RunStats::join(SmartZombieController& zombie) { smartZombies.push_back(&zombie); }
void RunStats::leave(SmartZombieController& zombie) { removeFrom(smartZombies, zombie); }
void RunStats::join(NormalZombieController& zombie) { normalZombies.push_back(&zombie); }
void RunStats::leave(NormalZombieController& zombie) { removeFrom(normalZombies, zombie); }

// The controller moves its enemy-car mark only when it spawns a car, so a
// moved mark during the run is one enemy car.
void RunStats::endFrame() {
    GameController* controller = GameController::Static.get();
    if (!controller) return;
    if (watchedController_ != controller) {
        watchedController_ = controller;
        lastCarMark_ = controller->LastPosition;
        return;
    }
    if (controller->LastPosition == lastCarMark_) return;
    lastCarMark_ = controller->LastPosition;
    if (controller->isGameStarted && !controller->car.empty()) ++counters.spawned.enemyCars;
}

void RunStats::sceneLoaded(const core::SceneSettings&) { counters = {}; }
