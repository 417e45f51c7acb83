#include "legacy/level_manager.hpp"

#include "core/objects/world.hpp"
#include "legacy/ui_control.hpp"
#include "persistence/preferences.hpp"
#include "run/scene_refs.hpp"

#include <algorithm>

// With 5 levels, 0 gives 1 and 9 gives 5. An empty list is handled apart because clamp needs its
// low bound not to exceed its high one.
int LevelManager::levelInRange(int level, int count) { return count < 1 ? 1 : std::clamp(level, 1, count); }

void LevelManager::Start() {
    Preferences preferences = Preferences::Instance(world().store());
    if (testLevel) {
        curLevel = testLevelNum;
        // The test number replaces the stored level, so it remains after testLevel is switched
        // off.
        preferences.Level(testLevelNum);
    } else {
        curLevel = preferences.Level();
    }
    curLevel = levelInRange(curLevel, static_cast<int>(Levels.size()));
    const size_t entry = static_cast<size_t>(curLevel - 1);
    core::GameObject* player = Player.get();
    // The spawn list may be shorter than Levels; the player then stays where the scene put it.
    if (player && respawnPlayer && entry < playerSpawns.size())
        if (const core::GameObject* spawn = playerSpawns[entry].get())
            player->transform.setPositionAndRotation(spawn->transform.position(), spawn->transform.rotation());
    // An empty list still yields level 1, hence the check. Other levels are not switched off here,
    // so they must start inactive.
    if (entry < Levels.size()) setActiveIfSet(Levels[entry], true);
    world().log().infof("level {}", Preferences::Instance(world().store()).Level());
}

void LevelManager::describe(core::Describe<LevelManager>& d) {
    using T = LevelManager;
    d.field("Levels", &T::Levels)
        .field("Player", &T::Player)
        .field("respawnPlayer", &T::respawnPlayer)
        .field("playerSpawns", &T::playerSpawns)
        .field("curLevel", &T::curLevel)
        .field("testLevel", &T::testLevel)
        .field("testLevelNum", &T::testLevelNum);
}

DM_REGISTER_COMPONENT(LevelManager);

// ---- MissionUI -------------------------------------------------------------------

void MissionUI::Start() {
    setActiveIfSet(panelMission, true);
    const int level = LevelManager::levelInRange(Preferences::Instance(world().store()).Level(), static_cast<int>(missions.size()));
    // An empty list also gives level 1, so it is tested before indexing.
    if (core::Text* text = txtMission.get(); text && !missions.empty()) text->text = missions[static_cast<size_t>(level - 1)];
    world().time.timeScale = 0;
}

// The tilt hint waits for the briefing, so the two never cover each other.
void MissionUI::btnCloseBriefing() {
    setActiveIfSet(panelMission, false);
    world().time.timeScale = 1;
    if (UIControl* hud = UIControl::Static.get()) hud->showTutorial();
}

void MissionUI::btnOpenBriefing() {
    setActiveIfSet(panelMission, true);
    world().time.timeScale = 0;
}

void MissionUI::describe(core::Describe<MissionUI>& d) {
    d.field("txtMission", &MissionUI::txtMission)
        .field("panelMission", &MissionUI::panelMission)
        .field("missions", &MissionUI::missions)
        .method("btnCloseBriefing", &MissionUI::btnCloseBriefing)
        .method("btnOpenBriefing", &MissionUI::btnOpenBriefing);
}

DM_REGISTER_COMPONENT(MissionUI);
