#include "legacy/game_play_controller.hpp"

#include "core/objects/world.hpp"
#include "hud/round_half_even.hpp"
#include "hud/run_standing.hpp"
#include "legacy/bike_camera.hpp"
#include "legacy/bike_selection.hpp"
#include "legacy/coin_control.hpp"
#include "legacy/game_manager.hpp"
#include "legacy/game_mode.hpp"
#include "legacy/player_bike_control.hpp"
#include "persistence/keys.hpp"
#include "persistence/wallets.hpp"
#include "core/render/render_components.hpp"
#include "core/store/settings_store.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>

namespace {

// The two schedules overlap: the first fires at 1, 6, 11 seconds and the second at 3, 9, 15.
constexpr float kTrafficFirst = 1, kTrafficEvery = 5;
constexpr float kSecondTrafficFirst = 3, kSecondTrafficEvery = 6;
constexpr float kTreesEvery = 3;
constexpr float kCoinsEvery = 2;
constexpr float kTrafficAhead = 200;
constexpr float kTrafficStep = 10;
constexpr float kCoinsAhead = 180;
constexpr float kTreeTurnStep = 10;
constexpr float kDistanceUnit = 10;

struct TreePlace {
    int lowX, highX;  // inclusive
    float ahead;
};
// Two places on each side of the road, with the x range first and then the distance ahead of the
// bike. The nearest is 780 units away.
constexpr TreePlace kTrees[] = {{-80, -61, 780}, {-90, -61, 1230}, {60, 79, 820}, {60, 89, 1320}};

}  // namespace

void GamePlayController::OnEnable() {
    Static = this;
    isGameEnded = false;
    // The callback captures this, so the id is kept for OnDisable to remove it before the object
    // can go away.
    gameEndedId_ = playerBIKEControl::gameEnded.subscribe([this] { onGameEnd(); });
    coinControl::isONMagetPower = false;
}

void GamePlayController::OnDisable() { playerBIKEControl::gameEnded.unsubscribe(gameEndedId_); }

void GamePlayController::Start() {
    collectedCoinsCounts = 0;
    distanceTravelled = 0;
    // A camera script set on the component is kept; otherwise the main camera is asked for one.
    if (!bikeScript)
        if (core::Camera* main = core::Camera::main(world())) bikeScript = main->gameObject().GetComponent<BIKECamera>();
    if (playerBIKEs.empty()) {
        world().log().error("GamePlayController: playerBIKEs is empty; the run has no bike");
        return;
    }
    // An index the bike choice could not have stored rides the first bike.
    const int index = BIKESelection::validIndex(BIKESelection::BIKEIndex, static_cast<int>(playerBIKEs.size()));
    playerObj = world().Instantiate(playerBIKEs[index]);
    if (BIKECamera* camera = bikeScript.get()) camera->targetTrans = playerObj;
    // Sets the shared position at once, so distance and spawns do not start from a value left by
    // an earlier run.
    if (core::GameObject* bike = playerObj.get()) playerBIKEControl::thisPosition = bike->transform.position();
}

void GamePlayController::OnGameStart() {
    // A second call would double every spawn schedule.
    if (started_) return;
    started_ = true;
    // Methods are scheduled by name, so these strings must match the ones registered in describe.
    invokeRepeating("generateTrafficBIKEs", kTrafficFirst, kTrafficEvery);
    invokeRepeating("generateTrafficBIKEs", kSecondTrafficFirst, kSecondTrafficEvery);
    // The search is case-sensitive: "cityGameplay" gets no trees, while "UrbanGameplay" does.
    if (world().activeScene().name.find("city") == std::string::npos) invokeRepeating("generateSideTress", 0, kTreesEvery);
    invokeRepeating("generateCoins", 0, kCoinsEvery);
}

int GamePlayController::distanceAt(float z) {
    // Distance counts from the start line in tens of units: 100 units past kStartZ shows as 10,
    // and kStartZ itself as 0.
    return static_cast<int>(roundHalfEven((z - kStartZ) / kDistanceUnit));
}

void GamePlayController::Update() {
    score = collectedCoinsCounts * 3;
    // Texts change a few times a second at most; building them every frame would be waste.
    std::string coins = fmt::format("{:0>3}", collectedCoinsCounts);
    // Seven coins read "007". The stored text starts empty, so the first frame always writes. The
    // score depends on the coins alone, so one test covers both texts.
    if (coins != lastCoinsText_) {
        if (core::Text* text = CoinsText.get()) text->text = coins;
        if (core::Text* text = scoreText.get()) text->text = std::to_string(score);
        lastCoinsText_ = std::move(coins);
    }
    if (!isGameEnded) {
        const int distance = distanceAt(playerBIKEControl::thisPosition.z);
        // The empty-text test makes the first "0 m" appear, since a distance of 0 equals the
        // starting value.
        if (distance != distanceTravelled || !distanceText || distanceText->text.empty()) {
            distanceTravelled = distance;
            if (core::Text* text = distanceText.get()) text->text = fmt::format("{} m", distanceTravelled);
        }
    }
}

float GamePlayController::bikeZ() const { return playerBIKEControl::thisPosition.z; }

int GamePlayController::drawBelowLast(size_t count) {
    if (count < 2) return -1;
    // The upper bound is excluded, so four entries give 0 to 2. A single entry has nothing below
    // it and gives -1 above.
    return world().random.range(0, static_cast<int>(count) - 1);
}

void GamePlayController::generateTrafficBIKEs() {
    // Car indexes go up to 2, so three cars are needed. With fewer than two positions
    // drawBelowLast returns -1, which would become a huge index once cast.
    if (trafficCars.size() < 3 || trafficPositions.size() < 2) return;
    int r = world().random.range(1, 3);
    // One redraw is allowed; if it repeats as well, this call spawns nothing. The same car index
    // therefore never comes twice running. Since lastRandom starts at 0 and draws are 1 or 2, that
    // default never blocks the first spawn.
    if (r == lastRandom) {
        r = world().random.range(1, 3);
        if (r == lastRandom) return;
    }
    lastRandom = r;
    const float x = trafficPositions[static_cast<size_t>(drawBelowLast(trafficPositions.size()))];
    // The draw is 18 or 19, which puts the car 380 or 390 units ahead.
    const float z = bikeZ() + kTrafficAhead + kTrafficStep * static_cast<float>(world().random.range(18, 20));
    const core::Prefab& chosen = trafficCars[static_cast<size_t>(r)];
    world().Instantiate(chosen, {x, 0, z}, core::identityQuat());
}

void GamePlayController::generateSideTress() {
    for (const TreePlace& place : kTrees) {
        const int j = drawBelowLast(sideTres.size());
        // The list is the same for all places, so one failed draw means the rest would fail too.
        if (j < 0) return;
        // Turns go from 0 to 350 degrees in steps of 10.
        const float turn = kTreeTurnStep * static_cast<float>(world().random.range(0, 36));
        // The added 1 makes highX itself possible, as the table promises.
        const float x = static_cast<float>(world().random.range(place.lowX, place.highX + 1));
        world().Instantiate(sideTres[static_cast<size_t>(j)], {x, 0, bikeZ() + place.ahead}, core::euler(0, turn, 0));
    }
}

void GamePlayController::generateCoins() {
    const int k = drawBelowLast(coinsParent.size());
    if (k < 0) return;
    // Whole positions from -8 to 5.
    const float x = static_cast<float>(world().random.range(-8, 6));
    const core::Prefab& row = coinsParent[static_cast<size_t>(k)];
    world().Instantiate(row, {x, 0, bikeZ() + kCoinsAhead}, core::identityQuat());
}

void GamePlayController::stopRun(std::string_view ending) {
    isGameEnded = true;
    score = collectedCoinsCounts * 3;
    cancelInvoke();
    bankRun(ending);
    setEnabled(false);
}

void GamePlayController::onGameEnd() {
    cancelInvoke();
    if (core::Text* text = zombieKilled.get()) text->text = std::to_string(collectedCoinsCounts);
    if (core::Text* text = Score.get()) text->text = std::to_string(score);
    bankRun("crash");
    if (GameManager* manager = GameManager::instance.get()) manager->GameOver();
    setEnabled(false);
}

// The coins picked up on the road go into the wallet the store spends from,
// a longer ride is the new best and the run's row is kept, all in one write;
// the end panels show exactly what was banked.
void GamePlayController::bankRun(std::string_view ending) {
    if (banked_) return;
    banked_ = true;
    const playerBIKEControl* bike = playerBIKEControl::Static.get();
    const int coins = bike ? std::max(0, bike->coinsCollected) : 0;
    const float distance = static_cast<float>(std::max(0, distanceTravelled));
    const core::GameObject* ride = playerObj.get();
    core::RunRow row{.endedAt = static_cast<int64_t>(std::time(nullptr)),
                     .era = "bike",
                     .scene = world().activeScene().name,
                     .mode = std::string(GameMode::name(GameMode::current)),
                     .ride = ride ? ride->name : std::string(),
                     .distance = distance,
                     .kills = bike ? std::max(0, bike->zombiesHit) : 0,
                     .cashBanked = coins,
                     .ending = std::string(ending)};
    core::SettingsStore& store = world().store();
    auto bank = store.transaction();
    if (coins > 0) keys::addInt(store, keys::TotalCoins, coins);
    keys::raiseFloat(store, keys::BestDistance, distance);
    store.addRun(row);
    if (bank.commit()) bankedRun = std::move(row);
    for (const auto& text : bankedCoinsTexts)
        if (core::Text* shown = text.get()) shown->text = std::to_string(coins);
    const std::string standing = standingLine(store.standing(distance));
    for (const auto& text : standingTexts)
        if (core::Text* shown = text.get()) shown->text = standing;
}

void GamePlayController::describe(core::Describe<GamePlayController>& d) {
    using T = GamePlayController;
    d.field("trafficCars", &T::trafficCars)
        .field("sideTres", &T::sideTres)
        .field("coinsParent", &T::coinsParent)
        .field("playerBIKEs", &T::playerBIKEs)
        .field("playerObj", &T::playerObj)
        .field("distanceText", &T::distanceText)
        .field("CoinsText", &T::CoinsText)
        .field("scoreText", &T::scoreText)
        .field("zombieKilled", &T::zombieKilled)
        .field("Score", &T::Score)
        .field("bankedCoinsTexts", &T::bankedCoinsTexts)
        .field("standingTexts", &T::standingTexts)
        .field("bikeScript", &T::bikeScript)
        .field("trafficPositions", &T::trafficPositions)
        .field("lastRandom", &T::lastRandom)
        .method("OnGameStart", &T::OnGameStart)
        .method("generateTrafficBIKEs", &T::generateTrafficBIKEs)
        .method("generateSideTress", &T::generateSideTress)
        .method("generateCoins", &T::generateCoins);
}

DM_REGISTER_COMPONENT(GamePlayController);
