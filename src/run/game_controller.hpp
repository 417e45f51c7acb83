#pragma once
// One run of a gameplay scene: the run's flags, the spawn wave, the spawner and
// the small components that open the run.
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/math/math.hpp"
#include "core/objects/object.hpp"
#include "core/objects/prefab.hpp"
#include "core/objects/reflection.hpp"

#include <array>
#include <string_view>
#include <vector>

namespace core {
class GameObject;
}

// Which kind of zombie the next zombie spawn creates.
enum class ZombieCreateStates { left = 0, right = 1, middle = 2 };
constexpr std::array<std::string_view, 3> enumNames(ZombieCreateStates) { return {"left", "right", "middle"}; }

class GameController : public core::Behaviour {
public:
    std::vector<core::Prefab> Zombies;
    std::vector<core::Prefab> car;
    core::Ref<core::GameObject> playerobject;
    float LastPosition = 0;
    float finalposition = 0;
    static inline core::Ref<GameController> Static;
    static inline const core::ClassWideReset StaticReset{Static};
    core::Prefab hitParticles;
    std::vector<core::Prefab> playerCars;
    bool isgameOver = false;
    std::vector<core::Prefab> NormalZombie;
    core::Prefab explosionPrefab;
    ZombieCreateStates presentstate = ZombieCreateStates::left;
    bool isGameStarted = false;
    int numberofzombiesleft = 0;
    int numberofzombiesright = 0;

    void OnEnable() override;
    void Start() override;
    void Update() override;

    void onGameStart();
    void CreateExplosion(const core::Vec3& position, const core::Quat& rotation);
    void CreateLeft();
    void CreateRight();
    void Createmiddle();

    static void describe(core::Describe<GameController>& d);

private:
    void findOrSpawnVehicle();
    void spawnEnemyCar(float vehicleZ);
    void spawnZombie(float vehicleZ);
    void spawnSideZombie(int& sideCount, const core::Vec3& position);
    // A uniform pick; null (logged once per array) when the array is empty.
    const core::Prefab* pick(const std::vector<core::Prefab>& templates, const char* what, bool& reported);

    bool carsReported_ = false;
    bool zombiesReported_ = false;
    bool normalZombiesReported_ = false;
    bool vehicleReported_ = false;
};

// Shows the HUD and starts the run a moment after the scene starts.
class GamePlayStarter : public core::Behaviour {
public:
    core::Ref<core::GameObject> hud;
    core::Ref<core::GameObject> tutorial_info;

    void Start() override;
    void Show_Info();

    static void describe(core::Describe<GamePlayStarter>& d);
};

// Skips the tutorial panel for a player who has seen it often enough.
class TutorialController : public core::Behaviour {
public:
    core::Ref<core::GameObject> hud;
    core::Ref<core::GameObject> tutorial_info;

    void Start() override;
    void Show_Info();

    static void describe(core::Describe<TutorialController>& d);
};

// Swaps one tutorial hint for the next.
class TutorialButtonSequencer : public core::Behaviour {
public:
    core::Ref<core::GameObject> PresentButton;
    core::Ref<core::GameObject> NextShownButton;

    void Start() override;
    void Buttonenabled();

    static void describe(core::Describe<TutorialButtonSequencer>& d);
};
