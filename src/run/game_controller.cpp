/*
 * Opens a run and spawns what the vehicle meets. GameController finds or creates the vehicle, then
 * compares its z with two marks each frame to place enemy cars and zombies ahead of it, while a
 * chain of timed calls rotates the kind of zombie spawn. Update does nothing until GamePlayStarter
 * or TutorialController raises isGameStarted through GameController::Static. Those two also share
 * the stored Infocount, which the first advances and the second reads. TutorialButtonSequencer
 * works apart from them and swaps two hints on a timer.
 */
#include "run/game_controller.hpp"

#include "core/objects/game_object.hpp"
#include "core/store/settings_store.hpp"
#include "core/objects/world.hpp"
#include "persistence/keys.hpp"
#include "run/scene_refs.hpp"

namespace {

constexpr float kEnemyCarTravel = 35;
constexpr float kZombieTravel = 25;
constexpr float kSpawnLifetime = 15;
constexpr float kWaveStep = 1;
constexpr int kSideZombieLimit = 3;  // a side spawns while its counter is 3 or less
constexpr float kZombieHeight = -0.406f;
constexpr float kEnemyCarAhead = 50;
constexpr core::Vec3 kLeftZombie{-1.333f, kZombieHeight, 40};
constexpr core::Vec3 kRightZombie{2.924f, kZombieHeight, 30};
constexpr float kMiddleZombieAhead = 20;
constexpr float kMiddleZombieSpread = 1.5f;
constexpr int kVehicleChoices = 3;
constexpr float kIntroDelay = 2.5f;
constexpr int kRunsBeforeTutorialSkip = 5;
constexpr float kHintDelay = 2.5f;

}  // namespace

// ---- GameController ------------------------------------------------------------

void GameController::OnEnable() { Static = this; }

void GameController::Start() {
    // Has to come first, because the marks below are read from the vehicle it sets.
    findOrSpawnVehicle();
    // Both marks start at the vehicle, so the first zombie is due after more than 25 units and the
    // first enemy car after more than 35.
    if (core::GameObject* vehicle = playerobject.get()) LastPosition = finalposition = vehicle->transform.position().z;
    CreateLeft();
}

void GameController::findOrSpawnVehicle() {
    // A vehicle already placed in the scene wins over the stored choice.
    playerobject = world().FindWithTag("Player");
    if (playerobject) return;
    if (playerCars.empty()) {
        world().log().error("GameController: no object tagged \"Player\" and no template in playerCars; the run has no vehicle");
        return;
    }
    // The garage's choice; anything it could not have stored drives the first vehicle.
    int index = keys::getInt(world().store(), keys::VehicleIndex);
    // A stored 5 fails the limit of 3, and a stored 2 fails when playerCars holds two entries;
    // both become 0. Index 0 exists because the empty list has already returned.
    if (index < 0 || index >= kVehicleChoices || index >= static_cast<int>(playerCars.size())) index = 0;
    playerobject = world().Instantiate(playerCars[index]);
}

void GameController::Update() {
    if (!isGameStarted || isgameOver) return;
    core::GameObject* vehicle = playerobject.get();
    if (!vehicle) {
        // The flag keeps this to one message, since the branch would otherwise log on every frame.
        if (!vehicleReported_) world().log().error("GameController: the run's vehicle is gone; nothing spawns");
        vehicleReported_ = true;
        return;
    }
    // The marks move to where the vehicle is, not on by 35 or 25, so a long frame never catches up.
    const float z = vehicle->transform.position().z;
    // From a mark at 100, a frame that ends at 210 spawns one car and sets the mark to 210.
    if (z - LastPosition > kEnemyCarTravel) {
        spawnEnemyCar(z);
        LastPosition = z;
        // A zombie due in the same frame waits for the next one. Its mark is untouched here, so
        // the spawn is delayed and not lost.
        return;
    }
    // The mark moves on even if spawnZombie creates nothing, as when a side is full, so the next
    // attempt comes more than 25 units later.
    if (z - finalposition > kZombieTravel) {
        spawnZombie(z);
        finalposition = z;
    }
}

const core::Prefab* GameController::pick(const std::vector<core::Prefab>& templates, const char* what, bool& reported) {
    if (templates.empty()) {
        if (!reported) world().log().errorf("GameController: {} is empty; nothing spawns from it", what);
        reported = true;
        return nullptr;
    }
    // The upper bound is left out of the draw, so three templates give index 0, 1 or 2. The result
    // points into the caller's vector and is valid only while that vector is unchanged.
    return &templates[world().random.range(0, static_cast<int>(templates.size()))];
}

void GameController::spawnEnemyCar(float vehicleZ) {
    const core::Prefab* chosen = pick(car, "car", carsReported_);
    if (!chosen) return;
    // A vehicle at z 100 puts the car at z 150, on the centre line x = 0.
    core::GameObject* copy = world().Instantiate(*chosen, {0, 0, vehicleZ + kEnemyCarAhead}, core::identityQuat());
    // The 15 s run from the spawn, whether or not the vehicle has passed the copy, and keep old
    // copies from piling up.
    world().Destroy(copy, kSpawnLifetime);
}

void GameController::spawnZombie(float vehicleZ) {
    // The state is read at the moment of the spawn, so the kind depends on when the vehicle
    // crosses the mark.
    switch (presentstate) {
        case ZombieCreateStates::middle: {
            // The middle has its own template list and no counter, so it is not capped as the
            // sides are.
            const core::Prefab* chosen = pick(NormalZombie, "NormalZombie", normalZombiesReported_);
            if (!chosen) return;
            // Drawn after the template; swapping the two draws would change how a seeded run plays
            // out.
            const float x = world().random.range(-kMiddleZombieSpread, kMiddleZombieSpread);
            core::GameObject* copy =
                world().Instantiate(*chosen, {x, kZombieHeight, vehicleZ + kMiddleZombieAhead}, core::identityQuat());
            world().Destroy(copy, kSpawnLifetime);
            return;
        }
        case ZombieCreateStates::right:
            // The z in the constant is a distance ahead: 30 with the vehicle at 100 gives z 130,
            // while x stays at 2.924.
            spawnSideZombie(numberofzombiesright, kRightZombie + core::Vec3{0, 0, vehicleZ});
            return;
        case ZombieCreateStates::left:
            spawnSideZombie(numberofzombiesleft, kLeftZombie + core::Vec3{0, 0, vehicleZ});
            return;
    }
}

// The counter comes in by reference, so one function serves both sides. Starting from 0, the
// counts 0, 1, 2 and 3 each let a zombie through, so four spawn before the side closes. The timed
// removal below does not lower the count.
void GameController::spawnSideZombie(int& sideCount, const core::Vec3& position) {
    if (sideCount > kSideZombieLimit) return;
    const core::Prefab* chosen = pick(Zombies, "Zombies", zombiesReported_);
    if (!chosen) return;
    core::GameObject* copy = world().Instantiate(*chosen, position, core::identityQuat());
    // Counted only after a copy was made, so an empty Zombies list does not use up the side's
    // allowance.
    ++sideCount;
    world().Destroy(copy, kSpawnLifetime);
}

void GameController::onGameStart() { isGameStarted = true; }

void GameController::CreateExplosion(const core::Vec3& position, const core::Quat& rotation) {
    world().Instantiate(explosionPrefab, position, rotation);
}

// The wave rotates for the life of the scene, before, during and after the run.
void GameController::CreateLeft() {
    // Left, right and middle follow one another and each holds for 1 s, so a full turn takes 3 s.
    presentstate = ZombieCreateStates::left;
    invoke("CreateRight", kWaveStep);
}

void GameController::CreateRight() {
    presentstate = ZombieCreateStates::right;
    // Each step schedules its successor by name, so renaming a method means changing this string
    // and its entry in describe too.
    invoke("Createmiddle", kWaveStep);
}

void GameController::Createmiddle() {
    presentstate = ZombieCreateStates::middle;
    // Closes the ring; without this call the state would stay at middle.
    invoke("CreateLeft", kWaveStep);
}

void GameController::describe(core::Describe<GameController>& d) {
    // The reported flags and the private spawn helpers are not listed. The wave steps are, under
    // the same names that invoke uses.
    d.field("Zombies", &GameController::Zombies)
        .field("car", &GameController::car)
        .field("playerobject", &GameController::playerobject)
        .field("LastPosition", &GameController::LastPosition)
        .field("finalposition", &GameController::finalposition)
        .field("hitParticles", &GameController::hitParticles)
        .field("playerCars", &GameController::playerCars)
        .field("isgameOver", &GameController::isgameOver)
        .field("NormalZombie", &GameController::NormalZombie)
        .field("explosionPrefab", &GameController::explosionPrefab)
        .field("presentstate", &GameController::presentstate)
        .field("isGameStarted", &GameController::isGameStarted)
        .field("numberofzombiesleft", &GameController::numberofzombiesleft)
        .field("numberofzombiesright", &GameController::numberofzombiesright)
        .method("onGameStart", &GameController::onGameStart)
        .method("CreateLeft", &GameController::CreateLeft)
        .method("CreateRight", &GameController::CreateRight)
        .method("Createmiddle", &GameController::Createmiddle);
}

DM_REGISTER_COMPONENT(GameController);

// ---- GamePlayStarter -----------------------------------------------------------

void GamePlayStarter::Start() {
    invoke("Show_Info", kIntroDelay);
    // Counted when the component starts, not when the run opens, so leaving within the first 2.5 s
    // still adds one.
    keys::addInt(world().store(), keys::Infocount, 1);
}

void GamePlayStarter::Show_Info() {
    setActiveIfSet(hud, true);
    // Sets the same flag as onGameStart; without a controller only the panels change.
    if (GameController* controller = GameController::Static.get()) controller->isGameStarted = true;
    setActiveIfSet(tutorial_info, false);
}

void GamePlayStarter::describe(core::Describe<GamePlayStarter>& d) {
    d.field("hud", &GamePlayStarter::hud)
        .field("tutorial_info", &GamePlayStarter::tutorial_info)
        .method("Show_Info", &GamePlayStarter::Show_Info);
}

DM_REGISTER_COMPONENT(GamePlayStarter);

// ---- TutorialController --------------------------------------------------------

void TutorialController::Start() {
    // A count of 5 still leaves the tutorial up, and 6 is the first that skips it.
    if (keys::getInt(world().store(), keys::Infocount) > kRunsBeforeTutorialSkip) Show_Info();
}

void TutorialController::Show_Info() {
    // Every step sets a fixed state, so calling this again after the run has opened changes
    // nothing more.
    setActiveIfSet(hud, true);
    setActiveIfSet(tutorial_info, false);
    if (GameController* controller = GameController::Static.get()) controller->onGameStart();
}

void TutorialController::describe(core::Describe<TutorialController>& d) {
    d.field("hud", &TutorialController::hud)
        .field("tutorial_info", &TutorialController::tutorial_info)
        .method("Show_Info", &TutorialController::Show_Info);
}

DM_REGISTER_COMPONENT(TutorialController);

// ---- TutorialButtonSequencer ---------------------------------------------------

void TutorialButtonSequencer::Start() { invoke("Buttonenabled", kHintDelay); }

void TutorialButtonSequencer::Buttonenabled() {
    // When the swap is called before its 2.5 s are up, this drops the pending call so that the
    // hints are not switched a second time.
    cancelInvoke("Buttonenabled");
    setActiveIfSet(NextShownButton, true);
    setActiveIfSet(PresentButton, false);
}

void TutorialButtonSequencer::describe(core::Describe<TutorialButtonSequencer>& d) {
    // Buttonenabled is listed under the name that Start and cancelInvoke use, so the three have to
    // change together.
    d.field("PresentButton", &TutorialButtonSequencer::PresentButton)
        .field("NextShownButton", &TutorialButtonSequencer::NextShownButton)
        .method("Buttonenabled", &TutorialButtonSequencer::Buttonenabled);
}

DM_REGISTER_COMPONENT(TutorialButtonSequencer);
