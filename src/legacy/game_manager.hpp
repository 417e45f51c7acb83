#pragma once
// The manager of a level-based scene: pause and resume, game over, level
// complete, next level, replay and the way back to the menu.
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/reflection.hpp"
#include "core/time/routine.hpp"

class LevelManager;

class GameManager : public core::Behaviour {
public:
    core::Ref<core::GameObject> pnLevelComplete;
    core::Ref<core::GameObject> pnGamePlay;
    core::Ref<core::GameObject> pnGameOver;
    core::Ref<core::GameObject> pnPause;
    core::Ref<core::GameObject> nextButton;
    core::Ref<core::GameObject> pnPleaseWait;
    core::Ref<LevelManager> levelManager;
    bool isCompleted = false;
    bool isOver = false;
    static inline core::Ref<GameManager> instance;
    static inline const core::ClassWideReset instanceReset{instance};

    static constexpr float kAdDelay = 2;
    static constexpr float kMenuDelay = 0.5f;

    void Awake() override;
    void Start() override;

    void btn_Next();
    void btn_MainMenu();
    void btn_Replay();
    void btn_pause();
    void btn_resume();
    void GameOver();
    void LevelComplete();

    // The number of levels: the entries of the level manager's Levels.
    int levelCount() const;
    // Between btn_pause and btn_resume.
    bool isPaused() const { return paused_; }

    static void describe(core::Describe<GameManager>& d);

private:
    core::Routine showGameOver();
    core::Routine showLevelComplete();
    core::Routine goToMenu();
    void showSequence(int sequence);

    bool paused_ = false;
};
