#pragma once
// The end-of-run score card: banks the run's cash, records a better best
// distance and keeps the run's row, counts the four figures up one after
// another, then says where the run stands among the runs kept.
#include "core/animation/animation_curve.hpp"
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/math/math.hpp"
#include "core/store/run_row.hpp"
#include "core/ui/text.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// The enumerators stand in the order the card runs through them; None is the resting state after
// the buttons.
enum class scorecardstates : int32_t { show_coins = 0, show_score, show_distance, show_bestdistance, show_buttons, None };

// Must list the names in the enumerators' order, one for each.
constexpr auto enumNames(scorecardstates) {
    return std::array<std::string_view, 6>{"show_coins",        "show_score",   "show_distance",
                                           "show_bestdistance", "show_buttons", "None"};
}

class GameEnd : public core::Behaviour {
public:
    float TargetScoreCount = 0;
    float toreachCoins = 0;
    float toreachScore = 0;
    float toreachBestDistance = 0;
    float toreachDistance = 0;
    float valueForScore = 0;
    float ValueForBestScore = 0;
    float valueForCoins = 0;
    float valueForDistance = 0;
    core::Ref<core::Text> finalDistance;
    core::Ref<core::Text> finalCoins;
    core::Ref<core::Text> finalScore;
    core::Ref<core::Text> bestDistance;
    // "3rd best of 41 runs", shown with the buttons.
    core::Ref<core::Text> standing;
    core::Ref<core::GameObject> buttonGroup;
    core::Ref<core::GameObject> newSticker;
    scorecardstates presentstate = scorecardstates::show_coins;
    // Raised once, with no arguments, when the buttons show; nothing subscribes today.
    static inline std::vector<std::function<void()>> showAds;
    static inline const core::ClassWideReset showAdsReset{showAds};
    bool isAchivedNewBest = false;
    // The row this card kept, once the save took it with the bank.
    std::optional<core::RunRow> bankedRun;

    void Start() override;
    void Update() override;

    // The Change methods write the text alone; while that figure is counting, the next frame
    // overwrites it.
    void ChangeCoinsCount(int newCoinCount);
    void ChangeScoreCount(int newScoreCount);
    void ChangeDistance(int newDistance);

    static void describe(core::Describe<GameEnd>& d);

private:
    // Adds the cash to the stored total on each call, so it must run once per run. Without a HUD
    // the targets stay 0 and the card passes straight through to the buttons.
    void bankResults();
    void showButtons();
};

// Slides a panel element in from the side, holds it 3 s, slides it out to the
// right and destroys it.
class BestDistanceUIMover : public core::Behaviour {
public:
    core::AnimationCurve curve;
    float speed = 1;
    core::Vec3 targetToReach{0};  // the anchored position it rests at
    float move_delay_time = 0;
    float incrementStep = 0;
    // The element moved; a transform is reached through its object.
    core::Ref<core::GameObject> thisTransform;
    bool QuickSlideOnEnable = true;
    core::Vec3 quickSlideDistance{-200, 0, 0};  // canvas units
    bool isDelay = false;
    // Lets only the first arrival start the hold timer, not each frame spent at the target.
    bool doOnce = true;

    void Start() override;
    void Update() override;
    void Delay();
    // Started by name through invoke. The element is destroyed 5 s later, which leaves time for
    // the slide out.
    void lateHide();

    static void describe(core::Describe<BestDistanceUIMover>& d);
};
