// The missions: the level manager, the briefing, the goals and the manager's
// panels, in the real "GamePlay" scene.
#include "legacy/bike_scene.hpp"

#include "app/bike_autoplay.hpp"
#include "legacy/game_manager.hpp"
#include "legacy/level_manager.hpp"
#include "legacy/mission_ai.hpp"
#include "persistence/keys.hpp"
#include "persistence/preferences.hpp"

#include <gtest/gtest.h>

using namespace bike_testing;

namespace {

// Builds the seed for a mission scene. The numbers are captured by value, because the returned
// function runs after this one has ended.
auto storedLevel(int level, int unlocked = 1) {
    return [=](core::SettingsStore& store) {
        keys::setInt(store, keys::Level, level);
        keys::setInt(store, keys::LevelUnlock, unlocked);
    };
}

// Looks a mission panel up by its short name and gives null while it is not shown, so the result
// serves directly as a yes or no.
core::GameObject* shown(BikeScene& scene, const char* panel) {
    return scene.world().Find(std::string("BikeRig/BikeRun/Missions/MissionCanvas/") + panel);
}

TEST(Missions, AutoplayRidesTheFirstMissionToItsEnd) {
    BikeScene scene(GameModes::missions, "GamePlay", storedLevel(1));
    ASSERT_TRUE(scene.loaded);
    BikeAutoplayDriver driver(scene.world());
    // The driver replaces the player as the source of input, so the mission is ridden through the
    // same controls a player uses. It has to live as long as the scene is stepped.
    scene.world().input.setSource(&driver);
    MissionAI* mission = nullptr;
    ASSERT_TRUE(scene.stepUntil(120, [&] {
        // The mission is looked up anew each frame, since it need not be there in the first ones.
        // The limit of 120 seconds fails the test if the ride never finishes.
        mission = scene.world().FindObjectOfType<MissionAI>();
        return mission && mission->finished;
    }));
    EXPECT_TRUE(mission->complete);
    EXPECT_GE(GamePlayController::distanceTravelled, 250);
    EXPECT_TRUE(GameManager::instance->isCompleted);
    EXPECT_TRUE(shown(scene, "LevelComplete"));
    EXPECT_FALSE(shown(scene, "GameOver"));
    // Level 1 of five completed while it was the highest open: the next one opens.
    EXPECT_EQ(Preferences::Instance(*scene.tw.store).LevelUnlock(), 2);
}

TEST(Missions, TheBriefingHoldsPlayUntilClosedAndTheClockEndsAMissedGoal) {
    BikeScene scene(GameModes::missions, "GamePlay", storedLevel(2, 5));
    ASSERT_TRUE(scene.loaded);
    scene.steps(2);
    MissionUI& briefing = *scene.world().FindObjectOfType<MissionUI>();
    // The clock stands still while the briefing is open, so the run cannot start before it is
    // closed.
    EXPECT_EQ(scene.world().time.timeScale, 0);
    // Levels count from 1 and the texts from 0, so level 2 shows entry 1.
    EXPECT_EQ(briefing.txtMission->text, briefing.missions[1]);
    briefing.btnCloseBriefing();
    EXPECT_EQ(scene.world().time.timeScale, 1);
    MissionAI& mission = *scene.world().FindObjectOfType<MissionAI>();
    ASSERT_TRUE(scene.startRiding());
    // The clock is cut to a fraction of a second instead of waiting for the mission's full time.
    // Nothing has been achieved by then, so the mission ends as failed.
    mission.timeLeft = 0.05f;
    ASSERT_TRUE(scene.stepUntil(1, [&] { return mission.finished; }));
    EXPECT_FALSE(mission.complete);
    EXPECT_TRUE(GamePlayController::isGameEnded);
    scene.steps(5);
    EXPECT_TRUE(shown(scene, "GameOver"));
    EXPECT_FALSE(shown(scene, "LevelComplete"));
}

TEST(Missions, AStoredLevelOutsideTheLevelsPlaysTheNearest) {
    struct Case {
        int stored, played;
    };
    // Levels are held to 1 through 5: 0 and -3 play 1, and 42 plays 5. Level 4 is played as stored
    // although the unlock value is -3, so that value does not limit what the scene loads.
    for (const Case c : {Case{0, 1}, Case{42, 5}, Case{-3, 1}, Case{4, 4}}) {
        SCOPED_TRACE(c.stored);
        BikeScene scene(GameModes::missions, "GamePlay", storedLevel(c.stored, -3));
        ASSERT_TRUE(scene.loaded);
        scene.steps(2);
        EXPECT_EQ(scene.world().FindObjectOfType<LevelManager>()->curLevel, c.played);
        EXPECT_EQ(scene.world().FindObjectOfType<MissionAI>()->level, c.played);
        EXPECT_TRUE(scene.world().Find("BikeRig/BikeRun/Missions/Levels/Level" + std::to_string(c.played)));
    }
}

// The manager on its own: a few panels and five levels.
struct Manager {
    // The store is filled first, so the components find the level and the unlocked count when they
    // wake.
    explicit Manager(int level, int unlocked) {
        keys::setInt(*tw.store, keys::Level, level);
        keys::setInt(*tw.store, keys::LevelUnlock, unlocked);
        core::GameObject* root = tw->createObject("Manager");
        levels = root->AddComponent<LevelManager>();
        for (int i = 0; i < 5; ++i) levels->Levels.emplace_back(tw->createObject("Level" + std::to_string(i + 1)));
        // The order fixes the indices used in the tests: 0 complete, 1 play, 2 over, 3 next.
        for (const char* name : {"Complete", "Play", "Over", "Next"}) panels.emplace_back(tw->createObject(name));
        // The two end panels begin hidden, as otherwise a panel left alone could not be told from
        // one that was opened.
        panels[0]->SetActive(false);
        panels[2]->SetActive(false);
        manager = root->AddComponent<GameManager>();
        manager->pnLevelComplete = panels[0];
        manager->pnGamePlay = panels[1];
        manager->pnGameOver = panels[2];
        manager->nextButton = panels[3];
        manager->levelManager = levels;
        // The step comes after the fields are wired, so the manager starts with its panels and
        // levels in place.
        tw->step();
    }
    Preferences preferences() { return Preferences::Instance(*tw.store); }

    testing_support::TestWorld tw;
    LevelManager* levels = nullptr;
    GameManager* manager = nullptr;
    std::vector<core::GameObject*> panels;
};

TEST(MissionManager, CompletionOpensTheNextLevelOnlyFromTheHighestOpenOne) {
    struct Case {
        int level, unlocked, unlockedAfter;
        bool next;
    };
    // Finishing 2 with 2 open opens 3. Replaying 1 with 3 open changes nothing. Level 5 is the
    // last, so nothing opens and the next button is hidden.
    for (const Case c : {Case{2, 2, 3, true}, Case{1, 3, 3, true}, Case{5, 5, 5, false}}) {
        SCOPED_TRACE(c.level);
        Manager m(c.level, c.unlocked);
        m.manager->LevelComplete();
        EXPECT_TRUE(m.panels[0]->activeSelf());
        EXPECT_FALSE(m.panels[1]->activeSelf());
        EXPECT_EQ(m.panels[3]->activeSelf(), c.next);
        EXPECT_EQ(m.preferences().LevelUnlock(), c.unlockedAfter);
        // Over after completed shows nothing more.
        m.manager->GameOver();
        // The run is still marked as over, though the completion that came first keeps the game
        // over panel hidden.
        EXPECT_TRUE(m.manager->isOver);
        EXPECT_FALSE(m.panels[2]->activeSelf());
    }
}

TEST(MissionManager, OverFirstKeepsTheCompletionPanelHiddenAndNextStopsAtTheLastLevel) {
    Manager over(1, 1);
    over.manager->GameOver();
    // In the opposite order the first result wins as well: no completion panel appears and no
    // level is opened.
    over.manager->LevelComplete();
    EXPECT_TRUE(over.panels[2]->activeSelf());
    EXPECT_FALSE(over.panels[0]->activeSelf());
    EXPECT_EQ(over.preferences().LevelUnlock(), 1);

    Manager last(5, 5);
    last.manager->btn_Next();
    // At the last level the stored number stays at 5, where 3 in the middle of the list moves on
    // to 4.
    EXPECT_EQ(last.preferences().Level(), 5);
    Manager middle(3, 5);
    middle.manager->btn_Next();
    EXPECT_EQ(middle.preferences().Level(), 4);
}

}  // namespace
