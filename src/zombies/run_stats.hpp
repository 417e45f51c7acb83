#pragma once
// What happened in the current run, for the --report file and the autoplay
// driver: spawns, clings, kills by cause, and the zombies alive right now.
// One per world; it starts again whenever a scene loads (a new run).
#include "core/objects/engine_system.hpp"
#include "core/objects/object.hpp"

#include <vector>

namespace core {
class World;
}

class GameController;
class SmartZombieController;
class NormalZombieController;

struct RunCounters {
    struct Spawned {
        int enemyCars = 0;
        int smartZombies = 0;
        int normalZombies = 0;
    };
    // Kills as the HUD counts them, so they add up to inGameKillsCount.
    struct Kills {
        int bullet = 0;
        int runOver = 0;
        int nitrous = 0;
        int damagecars = 0;
    };
    Spawned spawned;
    int clings = 0;
    Kills kills;
};

class RunStats final : public core::EngineSystem {
public:
    explicit RunStats(core::World& world) : world_(world) {}

    RunCounters counters;
    // Zombies enabled now; they join in OnEnable and leave in OnDisable.
    std::vector<SmartZombieController*> smartZombies;
    std::vector<NormalZombieController*> normalZombies;

    void join(SmartZombieController& zombie);
    void leave(SmartZombieController& zombie);
    void join(NormalZombieController& zombie);
    void leave(NormalZombieController& zombie);

    void endFrame() override;
    void sceneLoaded(const core::SceneSettings&) override;

private:
    core::World& world_;
    // Enemy cars are counted where the controller moves its enemy-car mark.
    core::Ref<GameController> watchedController_;
    float lastCarMark_ = 0;
};

// The world's run statistics (the app installs them in every world).
RunStats& runStats(core::World& world);
