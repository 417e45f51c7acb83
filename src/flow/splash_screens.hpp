#pragma once
// The splash family: a scene shows one of them and moves on to the main menu
// after a moment, at once when the screen is touched.
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"

#include <memory>

namespace core {
struct AsyncOperation;
}

// Loads "Mainmenu" in the background 2 s after it starts, or while touched;
// the back key held quits.
class SpalshScreen2 : public core::Behaviour {
public:
    core::Ref<core::GameObject> logo;

    void Start() override;
    void Update() override;
    void loadMenuLevel();

    static void describe(core::Describe<SpalshScreen2>& d);

private:
    // A held finger asks every frame; one background load answers them all.
    std::shared_ptr<core::AsyncOperation> menuLoad_;
};

// Fades `logo` in over 1 s and loads "MainMenu" 2 s after it starts, or while touched.
class SpalshScreen : public core::Behaviour {
public:
    core::Ref<core::GameObject> logo;

    void Start() override;
    void Update() override;
    void loadMenuLevel();

    static void describe(core::Describe<SpalshScreen>& d);
};

// Turns the activity indicator for 3 s, then loads "MainMenu".
class SplashScene : public core::Behaviour {
public:
    void Start() override;

private:
    core::Routine showSplash();
};
