#pragma once
// The two components of a gameplay scene that follow the chosen level: the
// level's own objects and spawn point, and the briefing shown before play.
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/reflection.hpp"
#include "core/ui/text.hpp"

#include <string>
#include <vector>

class LevelManager : public core::Behaviour {
public:
    std::vector<core::Ref<core::GameObject>> Levels;
    core::Ref<core::GameObject> Player;
    bool respawnPlayer = false;
    std::vector<core::Ref<core::GameObject>> playerSpawns;
    int curLevel = 0;
    bool testLevel = false;
    int testLevelNum = 1;

    void Start() override;

    // A stored level outside 1 … count plays the nearest level there is.
    static int levelInRange(int level, int count);

    static void describe(core::Describe<LevelManager>& d);
};

class MissionUI : public core::Behaviour {
public:
    core::Ref<core::Text> txtMission;
    core::Ref<core::GameObject> panelMission;
    std::vector<std::string> missions;

    void Start() override;

    void btnCloseBriefing();
    void btnOpenBriefing();

    static void describe(core::Describe<MissionUI>& d);
};
