#include "legacy/game_manager.hpp"

#include "ads/kestra_sdk.hpp"
#include "core/audio/audio.hpp"
#include "core/objects/world.hpp"
#include "legacy/level_manager.hpp"
#include "persistence/preferences.hpp"
#include "run/scene_refs.hpp"

void GameManager::Awake() {
    instance = this;
    showSequence(1);
}

void GameManager::Start() {
    // Time scale and audio pause are world-wide: btn_pause leaves the scale at 0 and a completed
    // level leaves audio paused, so a new scene has to undo both.
    world().time.timeScale = 1;
    world().system<core::Audio>().pause = false;
    setActiveIfSet(pnPleaseWait, false);
    // A manager set on the component wins; the scene is searched only when there is none.
    if (!levelManager) levelManager = world().FindObjectOfType<LevelManager>();
}

int GameManager::levelCount() const {
    const LevelManager* manager = levelManager.get();
    // Without a manager the count is 0, so no level is ever below it: btn_Next does not advance
    // and the next button is hidden.
    return manager ? static_cast<int>(manager->Levels.size()) : 0;
}

void GameManager::btn_Next() {
    Preferences preferences = Preferences::Instance(world().store());
    // With 10 levels, level 9 becomes 10, while level 10 stays and is played again.
    if (preferences.Level() < levelCount()) preferences.Level(preferences.Level() + 1);
    setActiveIfSet(pnPleaseWait, true);
    world().loadScene("LoadingScene");
    showSequence(2);
}

void GameManager::btn_Replay() {
    setActiveIfSet(pnPleaseWait, true);
    world().loadScene("LoadingScene");
}

void GameManager::btn_MainMenu() {
    // The menu can be chosen while paused, so time is set running before the routine starts its
    // wait.
    world().time.timeScale = 1;
    startRoutine(goToMenu());
}

core::Routine GameManager::goToMenu() {
    setActiveIfSet(pnPleaseWait, true);
    co_await core::WaitForSeconds{kMenuDelay};
    world().loadScene("MainMenu");
}

void GameManager::btn_pause() {
    paused_ = true;
    world().time.timeScale = 0;
    setActiveIfSet(pnGamePlay, false);
    setActiveIfSet(pnPause, true);
    showSequence(2);
}

void GameManager::btn_resume() {
    paused_ = false;
    world().time.timeScale = 1;
    setActiveIfSet(pnGamePlay, true);
    setActiveIfSet(pnPause, false);
}

// Whichever of over and completed comes first is shown; the other only sets its flag.
void GameManager::GameOver() {
    if (isOver) return;
    isOver = true;
    if (!isCompleted) startRoutine(showGameOver());
}

core::Routine GameManager::showGameOver() {
    setActiveIfSet(pnGameOver, true);
    setActiveIfSet(pnGamePlay, false);
    co_await core::WaitForSeconds{kAdDelay};
    showSequence(2);
}

void GameManager::LevelComplete() {
    if (isCompleted) return;
    isCompleted = true;
    world().log().info("Level Complete Fun");
    if (!isOver) startRoutine(showLevelComplete());
}

core::Routine GameManager::showLevelComplete() {
    world().log().info("Level Complete");
    Preferences preferences = Preferences::Instance(world().store());
    const int levels = levelCount();
    // Finishing the newest open level opens one more: level 3 with 3 unlocked gives 4, but
    // replaying level 2 leaves 3. The level just played is not changed here; btn_Next moves it on.
    if (preferences.Level() == preferences.LevelUnlock() && preferences.LevelUnlock() < levels)
        preferences.LevelUnlock(preferences.LevelUnlock() + 1);
    setActiveIfSet(pnGamePlay, false);
    setActiveIfSet(pnLevelComplete, true);
    if (preferences.Level() >= levels) setActiveIfSet(nextButton, false);
    co_await core::WaitForSeconds{kAdDelay};
    showSequence(2);
    // Sound goes on through the delay and stops after it, until a later Start turns the pause off.
    world().system<core::Audio>().pause = true;
}

void GameManager::showSequence(int sequence) {
    // The kit can be null, in which case the game goes on without ads.
    if (KestraSdk* kit = KestraSdk::Instance(world())) kit->ShowSequence(sequence);
}

void GameManager::describe(core::Describe<GameManager>& d) {
    using T = GameManager;
    d.field("pnLevelComplete", &T::pnLevelComplete)
        .field("pnGamePlay", &T::pnGamePlay)
        .field("pnGameOver", &T::pnGameOver)
        .field("pnPause", &T::pnPause)
        .field("nextButton", &T::nextButton)
        .field("pnPleaseWait", &T::pnPleaseWait)
        .field("levelManager", &T::levelManager)
        .field("isCompleted", &T::isCompleted)
        .field("isOver", &T::isOver)
        .method("btn_Next", &T::btn_Next)
        .method("btn_MainMenu", &T::btn_MainMenu)
        .method("btn_Replay", &T::btn_Replay)
        .method("btn_pause", &T::btn_pause)
        .method("btn_resume", &T::btn_resume)
        .method("GameOver", &T::GameOver)
        .method("LevelComplete", &T::LevelComplete);
}

DM_REGISTER_COMPONENT(GameManager);
