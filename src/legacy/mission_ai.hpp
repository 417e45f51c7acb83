#pragma once
// The goal of each mission level: ride a distance, collect coins or knock down
// zombies before the time runs out. Reaching it completes the level; the time
// running out ends it as a game over, as a crash does.
#include "core/objects/component.hpp"
#include "core/objects/reflection.hpp"
#include "core/ui/text.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

enum class MissionGoal { distance = 0, coins = 1, zombies = 2 };
constexpr std::array<std::string_view, 3> enumNames(MissionGoal) { return {"distance", "coins", "zombies"}; }

class MissionAI : public core::Behaviour {
public:
    // One entry per level, level n at n - 1.
    std::vector<MissionGoal> goals;
    std::vector<int> targets;
    std::vector<float> timeLimits;  // seconds of riding
    core::Ref<core::Text> txtGoal;
    core::Ref<core::Text> txtTime;

    int level = 1;
    float timeLeft = 0;
    bool finished = false;
    bool complete = false;

    void Start() override;
    void Update() override;

    int progress() const;

    static void describe(core::Describe<MissionAI>& d);

private:
    void finish(bool reached);
    void showProgress();

    std::string shownGoal_, shownTime_;
};
