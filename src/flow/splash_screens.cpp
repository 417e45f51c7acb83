#include "flow/splash_screens.hpp"

#include "core/animation/tween_ui.hpp"
#include "core/objects/world.hpp"
#include "core/engine/device.hpp"
#include "core/ui/ui_canvas.hpp"
#include "core/ui/ui_system.hpp"
#include "flow/menu_keys.hpp"

DM_REGISTER_COMPONENT(SpalshScreen2);
DM_REGISTER_COMPONENT(SpalshScreen);
DM_REGISTER_COMPONENT(SplashScene);

namespace {
constexpr float kSplashSeconds = 2;
constexpr float kLogoFadeSeconds = 1;
constexpr float kIndicatorSeconds = 3;

// The loader gets back the same object that was passed as `splash`, so a caller has to pass itself
// for the cast in its lambda to hold.
void waitForTouchOrQuit(core::Behaviour& splash, void (*load)(core::Behaviour&)) {
    core::World& world = splash.world();
    if (world.input.pointerHeld()) load(splash);
    if (flow::backKeyHeld(world.input)) world.system<core::Device>().quit();
}
}  // namespace

void SpalshScreen2::Start() {
    invoke("loadMenuLevel", kSplashSeconds);
    world().system<core::Device>().setSleepTimeout(core::kSleepNever);
}

void SpalshScreen2::Update() {
    waitForTouchOrQuit(*this, [](core::Behaviour& b) { static_cast<SpalshScreen2&>(b).loadMenuLevel(); });
}

void SpalshScreen2::loadMenuLevel() {
    // A failed load does not count as pending, so the timer or another touch can start a new one.
    if (menuLoad_ && !menuLoad_->failed) return;
    menuLoad_ = world().loadSceneAsync("Mainmenu");
}

void SpalshScreen::Start() {
    invoke("loadMenuLevel", kSplashSeconds);
    if (core::GameObject* shown = logo.get()) {
        // A missing CanvasGroup costs only the fade, since the timed load is already scheduled.
        if (auto* group = shown->GetComponent<core::CanvasGroup>())
            core::tweenAlpha(world().system<core::Tweens>(), *group, 1, kLogoFadeSeconds, {.owner = this});
        else
            world().log().warningf("SpalshScreen: logo '{}' has no CanvasGroup to fade", shown->name);
    }
    world().system<core::Device>().setSleepTimeout(core::kSleepNever);
}

void SpalshScreen::Update() {
    waitForTouchOrQuit(*this, [](core::Behaviour& b) { static_cast<SpalshScreen&>(b).loadMenuLevel(); });
}

void SpalshScreen::loadMenuLevel() { world().loadScene("MainMenu"); }

void SplashScene::Start() {
    world().system<core::Ui>().activityIndicator.show();
    startRoutine(showSplash());
}

core::Routine SplashScene::showSplash() {
    co_await core::WaitForSeconds{kIndicatorSeconds};
    world().loadScene("MainMenu");
}

void SpalshScreen2::describe(core::Describe<SpalshScreen2>& d) {
    d.field("logo", &SpalshScreen2::logo).method("loadMenuLevel", &SpalshScreen2::loadMenuLevel);

}

void SpalshScreen::describe(core::Describe<SpalshScreen>& d) {
    d.field("logo", &SpalshScreen::logo).method("loadMenuLevel", &SpalshScreen::loadMenuLevel);

}
