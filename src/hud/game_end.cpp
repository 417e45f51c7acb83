#include "hud/game_end.hpp"

#include "core/store/settings_store.hpp"
#include "core/objects/world.hpp"
#include "core/ui/ui_rect_transform.hpp"
#include "hud/ingame_ui_control.hpp"
#include "hud/round_half_even.hpp"
#include "hud/run_standing.hpp"
#include "persistence/keys.hpp"
#include "run/game_controller.hpp"
#include "run/player_car_control.hpp"
#include "run/scene_refs.hpp"

#include <algorithm>
#include <ctime>
#include <string>
#include <string_view>

DM_REGISTER_COMPONENT(GameEnd);
DM_REGISTER_COMPONENT(BestDistanceUIMover);

namespace {

// A tenth of the gap per 60 Hz frame, on unscaled time: it counts while paused too.
constexpr float kCountStep = 0.1f;
constexpr std::string_view kDistanceSuffix = "  M";
constexpr core::Vec3 kSlideOut{800, 0, 0};
constexpr float kHoldSeconds = 3;
constexpr float kGoneAfterSeconds = 5;
constexpr float kArrivedWithin = 0.1f;

void setText(const core::Ref<core::Text>& text, int value, std::string_view suffix = {}) {
    if (core::Text* t = text.get()) {
        t->text = std::to_string(value);
        t->text += suffix;
    }
}

// One frame of `dt` seconds of a row; true once the shown figure stands at its target.
bool countUp(float dt, float& shown, float target, const core::Ref<core::Text>& text, std::string_view suffix = {}) {
    const float next = shown + (target - shown) * core::tunedShare(kCountStep, dt);
    // Past a million a tenth of the gap can fall below the float's resolution;
    // the figure would stand short of its target and the buttons never show.
    shown = next == shown ? target : next;
    const int rounded = roundHalfEven(shown);
    setText(text, rounded, suffix);
    return rounded == roundHalfEven(target);
}

}  // namespace

// ---- GameEnd

void GameEnd::Start() {
    bankResults();
    presentstate = scorecardstates::show_coins;
    setActiveIfSet(buttonGroup, false);
    setActiveIfSet(newSticker, false);
    if (core::Text* line = standing.get()) line->gameObject().SetActive(false);
}

void GameEnd::bankResults() {
    const Tovik_IngameUiControl* hud = Tovik_IngameUiControl::Static.get();
    if (!hud) {
        world().log().error("GameEnd: no HUD in this scene; nothing banked");
        return;
    }
    core::SettingsStore& store = world().store();
    toreachCoins = static_cast<float>(hud->inGameKillsCount);
    toreachScore = TargetScoreCount = static_cast<float>(hud->inGameCashCount);
    toreachDistance = static_cast<float>(hud->inGameDistance);

    const float storedBest = keys::getFloat(store, keys::BestDistance);
    toreachBestDistance = static_cast<float>(roundHalfEven(storedBest));
    if (storedBest < static_cast<float>(hud->inGameDistance)) {
        isAchivedNewBest = true;
        toreachBestDistance = static_cast<float>(hud->inGameDistance);
    }
    // An enemy car ends a run whatever the health; else the zombies wore the driver down.
    const playerCarControl* vehicle = playerCarControl::Static.get();
    const GameController* run = GameController::Static.get();
    const core::GameObject* ride = run ? run->playerobject.get() : nullptr;
    core::RunRow row{.endedAt = static_cast<int64_t>(std::time(nullptr)),
                     .era = "car",
                     .scene = world().activeScene().name,
                     .mode = "car",
                     .ride = ride ? ride->name : std::string(),
                     .distance = static_cast<float>(hud->inGameDistance),
                     .kills = hud->inGameKillsCount,
                     .cashBanked = hud->inGameCashCount,
                     .ending = vehicle && vehicle->health <= 0 ? "zombies" : "crash"};
    // The cash, the best distance and the run's row land together, or a kill between them loses one.
    auto bank = store.transaction();
    keys::addInt(store, keys::TotalCoins, hud->inGameCashCount);
    keys::raiseFloat(store, keys::BestDistance, static_cast<float>(hud->inGameDistance));
    store.addRun(row);
    if (bank.commit()) bankedRun = std::move(row);
    if (core::Text* line = standing.get())
        line->text = standingLine(store.standing(static_cast<float>(hud->inGameDistance)));
}

void GameEnd::Update() {
    const float dt = world().time.unscaledDeltaTime;
    switch (presentstate) {
        case scorecardstates::show_coins:
            if (countUp(dt, valueForCoins, toreachCoins, finalCoins)) presentstate = scorecardstates::show_score;
            break;
        case scorecardstates::show_score:
            if (countUp(dt, valueForScore, toreachScore, finalScore)) presentstate = scorecardstates::show_distance;
            break;
        case scorecardstates::show_distance:
            if (countUp(dt, valueForDistance, toreachDistance, finalDistance, kDistanceSuffix))
                presentstate = scorecardstates::show_bestdistance;
            break;
        case scorecardstates::show_bestdistance:
            if (countUp(dt, ValueForBestScore, toreachBestDistance, bestDistance, kDistanceSuffix))
                presentstate = scorecardstates::show_buttons;
            break;
        case scorecardstates::show_buttons:
            showButtons();
            presentstate = scorecardstates::None;
            break;
        case scorecardstates::None: break;
    }
}

void GameEnd::showButtons() {
    if (isAchivedNewBest) setActiveIfSet(newSticker, true);
    if (core::Text* line = standing.get()) line->gameObject().SetActive(!line->text.empty());
    setActiveIfSet(buttonGroup, true);
    // A copy, so a subscriber may join or leave while it is called.
    const auto subscribers = showAds;
    for (const auto& notify : subscribers)
        if (notify) notify();
}

void GameEnd::ChangeCoinsCount(int newCoinCount) { setText(finalCoins, newCoinCount); }

void GameEnd::ChangeScoreCount(int newScoreCount) { setText(finalScore, newScoreCount); }

void GameEnd::ChangeDistance(int newDistance) { setText(finalDistance, newDistance); }

// ---- BestDistanceUIMover

// The slide runs in the element's anchored position, so the sticker keeps to
// its place on the card whatever the canvas's scale or the window's shape.
void BestDistanceUIMover::Start() {
    thisTransform = &gameObject();
    auto* rect = gameObject().GetComponent<core::RectTransform>();
    if (!rect) return;
    targetToReach = core::Vec3(rect->anchoredPosition, 0);
    if (QuickSlideOnEnable) rect->anchoredPosition += core::Vec2(quickSlideDistance);
    invoke("Delay", move_delay_time);
}

void BestDistanceUIMover::Delay() { isDelay = true; }

void BestDistanceUIMover::Update() {
    core::GameObject* element = thisTransform.get();
    core::RectTransform* rect = element ? element->GetComponent<core::RectTransform>() : nullptr;
    if (!isDelay || !rect) return;
    const float dt = world().time.deltaTime;
    const core::Vec2 target(targetToReach);
    // The curve gives the share of the way left per 60 Hz frame.
    const float share = std::clamp(core::tunedShare(curve.evaluate(incrementStep), dt), 0.0f, 1.0f);
    rect->anchoredPosition += (target - rect->anchoredPosition) * share;
    incrementStep += speed * dt;
    if (glm::distance(rect->anchoredPosition, target) < kArrivedWithin && doOnce) {
        doOnce = false;
        invoke("lateHide", kHoldSeconds);
    }
}

void BestDistanceUIMover::lateHide() {
    core::GameObject* element = thisTransform.get();
    if (!element) return;
    targetToReach += kSlideOut;
    world().Destroy(element, kGoneAfterSeconds);
    incrementStep = 0;
}

void GameEnd::describe(core::Describe<GameEnd>& d) {
    d.field("TargetScoreCount", &GameEnd::TargetScoreCount)
        .field("toreachCoins", &GameEnd::toreachCoins)
        .field("toreachScore", &GameEnd::toreachScore)
        .field("toreachBestDistance", &GameEnd::toreachBestDistance)
        .field("toreachDistance", &GameEnd::toreachDistance)
        .field("valueForScore", &GameEnd::valueForScore)
        .field("ValueForBestScore", &GameEnd::ValueForBestScore)
        .field("valueForCoins", &GameEnd::valueForCoins)
        .field("valueForDistance", &GameEnd::valueForDistance)
        .field("finalDistance", &GameEnd::finalDistance)
        .field("finalCoins", &GameEnd::finalCoins)
        .field("finalScore", &GameEnd::finalScore)
        .field("bestDistance", &GameEnd::bestDistance)
        .field("standing", &GameEnd::standing)
        .field("buttonGroup", &GameEnd::buttonGroup)
        .field("newSticker", &GameEnd::newSticker)
        .field("presentstate", &GameEnd::presentstate)
        .field("isAchivedNewBest", &GameEnd::isAchivedNewBest)
        .method("ChangeCoinsCount", &GameEnd::ChangeCoinsCount)
        .method("ChangeScoreCount", &GameEnd::ChangeScoreCount)
        .method("ChangeDistance", &GameEnd::ChangeDistance);

}

void BestDistanceUIMover::describe(core::Describe<BestDistanceUIMover>& d) {
    using T = BestDistanceUIMover;
    d.field("curve", &T::curve)
        .field("speed", &T::speed)
        .field("targetToReach", &T::targetToReach)
        .field("move_delay_time", &T::move_delay_time)
        .field("incrementStep", &T::incrementStep)
        .field("thisTransform", &T::thisTransform)
        .field("QuickSlideOnEnable", &T::QuickSlideOnEnable)
        .field("quickSlideDistance", &T::quickSlideDistance)
        .field("isDelay", &T::isDelay)
        .field("doOnce", &T::doOnce)
        .method("Delay", &T::Delay)
        .method("lateHide", &T::lateHide);

}
