#include "legacy/main_menu_ui.hpp"

#include "ads/kestra_sdk.hpp"
#include "core/objects/world.hpp"
#include "core/engine/device.hpp"
#include "core/ui/ui_system.hpp"
#include "flow/panels.hpp"
#include "persistence/preferences.hpp"

namespace {

// May return null, so callers test the result before use.
KestraSdk* kit(core::World& world) { return KestraSdk::Instance(world); }

void playOn(const core::Ref<core::AudioSource>& source, const core::AudioClip* clip) {
    // The source is created in Start; a click before that finds none and stays silent.
    if (core::AudioSource* s = source.get()) s->PlayOneShot(clip);
}

}  // namespace

// ---- MainMenuUI --------------------------------------------------------------------

void MainMenuUI::Start() {
    srcBtnClick = gameObject().AddComponent<core::AudioSource>();
    srcBtnClick->playOnAwake = false;
    flow::hide(rate_Us_Panel);
    // The menu can follow a paused or completed level, which leaves world-wide audio paused or
    // time stopped, so both are put back here.
    world().system<core::Audio>().pause = false;
    world().time.timeScale = 1;
    Preferences preferences = Preferences::Instance(world().store());
    // Counts how often this menu has started and keeps the number in the store, so it carries on
    // between scenes.
    preferences.RateUs(preferences.RateUs() + 1);
    world().log().info(std::to_string(preferences.RateUs()));
    if (preferences.RateUs() % kRateUsEvery == 0) world().log().info("in rateus");
    if (KestraSdk* ads = kit(world())) ads->ShowBanner();
    flow::show(promo);
}

void MainMenuUI::OnGUI() {
    if (KestraSdk* ads = kit(world())) ads->ShowSplashAd();
}

void MainMenuUI::PlaySound() { playOn(srcBtnClick, BtnClickClip); }

void MainMenuUI::btn_Play() {
    PlaySound();
    flow::hide(MainMenu);
    flow::show(panelLevel);
}

void MainMenuUI::btn_help() {
    PlaySound();
    flow::hide(MainMenu);
    flow::show(helpScreen);
}

void MainMenuUI::btn_help_Back() {
    PlaySound();
    flow::show(MainMenu);
    flow::hide(helpScreen);
}

void MainMenuUI::btn_More_Fun() {
    PlaySound();
    if (KestraSdk* ads = kit(world())) ads->MoreFun();
}

void MainMenuUI::btn_rate_Now() {
    PlaySound();
    // The panel closes and the menu returns even when there is no kit to take the request.
    if (KestraSdk* ads = kit(world())) ads->RateUs();
    flow::hide(rate_Us_Panel);
    flow::show(MainMenu);
}

void MainMenuUI::btn_rate_Later() {
    PlaySound();
    flow::show(MainMenu);
    flow::hide(rate_Us_Panel);
}

void MainMenuUI::btn_Exit() {
    PlaySound();
    // The exit question is laid over the menu, which is not hidden.
    flow::show(exit_Panel);
}

void MainMenuUI::btn_Exit_Yes() {
    PlaySound();
    world().system<core::Device>().quit();
}

void MainMenuUI::btn_Exit_No() {
    PlaySound();
    flow::hide(exit_Panel);
    flow::show(MainMenu);
}

void MainMenuUI::btn_Modes() {
    PlaySound();
    // This loads the scene called "MainMenu", unlike the other buttons, which switch the panel
    // held in the MainMenu field.
    world().loadScene("MainMenu");
}

void MainMenuUI::describe(core::Describe<MainMenuUI>& d) {
    using T = MainMenuUI;
    d.field("BtnClickClip", &T::BtnClickClip)
        .field("MainMenu", &T::MainMenu)
        .field("panelLevel", &T::panelLevel)
        .field("helpScreen", &T::helpScreen)
        .field("exit_Panel", &T::exit_Panel)
        .field("rate_Us_Panel", &T::rate_Us_Panel)
        .field("promo", &T::promo)
        .method("PlaySound", &T::PlaySound)
        .method("btn_Play", &T::btn_Play)
        .method("btn_help", &T::btn_help)
        .method("btn_help_Back", &T::btn_help_Back)
        .method("btn_More_Fun", &T::btn_More_Fun)
        .method("btn_rate_Now", &T::btn_rate_Now)
        .method("btn_rate_Later", &T::btn_rate_Later)
        .method("btn_Exit", &T::btn_Exit)
        .method("btn_Exit_Yes", &T::btn_Exit_Yes)
        .method("btn_Exit_No", &T::btn_Exit_No)
        .method("btn_Modes", &T::btn_Modes);
}

DM_REGISTER_COMPONENT(MainMenuUI);

// ---- LevelSelection ----------------------------------------------------------------

void LevelSelection::Start() {
    flow::show(OrigCityBtn);
    Preferences preferences = Preferences::Instance(world().store());
    // Has to come before the read into unlocked, or the loop would set the buttons by the older
    // stored value.
    preferences.LevelUnlock(kLevelsOpen);
    srcBtnClick = gameObject().AddComponent<core::AudioSource>();
    srcBtnClick->playOnAwake = false;
    world().time.timeScale = 1;
    flow::hide(pleaseWait);
    const int unlocked = Preferences::Instance(world().store()).LevelUnlock();
    for (size_t i = 0; i < levels.size(); ++i) {
        core::Button* button = levels[i].get();
        // An unset entry is skipped but keeps its place, so the buttons after it still stand for
        // the same levels.
        if (!button) continue;
        core::Transform* lock = button->transform().find("lock");
        // The index counts from 0 and levels from 1: with 3 unlocked, indexes 0 to 2 are open and
        // index 3, the fourth level, is locked.
        const bool locked = static_cast<int>(i) > unlocked - 1;
        button->interactable = !locked;
        // The lock picture is optional; the button has already been enabled or disabled without
        // it.
        if (!lock) continue;
        lock->gameObject().SetActive(locked);
        if (!locked) continue;
        core::Image* picture = lock->gameObject().GetComponent<core::Image>();
        if (!picture) continue;
        // The values are colours applied to the lock's image. A level beyond the end of the list
        // falls back to the shared lockSprite.
        picture->color = multipleLocks && i < multipleLockSprite.size() ? multipleLockSprite[i] : lockSprite;
    }
    if (KestraSdk* ads = kit(world())) ads->ShowSequence(0);
}

void LevelSelection::PlaySound() {
    // Looked up at each click; with no main menu in the scene the click is silent.
    if (MainMenuUI* menu = world().FindObjectOfType<MainMenuUI>()) menu->PlaySound();
}

void LevelSelection::btn_back() {
    PlaySound();
    flow::show(mainMenu);
    flow::hide(levelSelection);
}

void LevelSelection::btnSelectLevel(int levelNum) {
    PlaySound();
    startDialog();
    flow::show(pleaseWait);
    // Stored before the load, because the scenes that follow take the level from Preferences
    // rather than from this panel.
    Preferences::Instance(world().store()).Level(levelNum);
    // A bike choice that cannot load leaves the level panel up.
    if (!world().loadScene("CarSelection")) {
        // Undoes the wait panel and the activity indicator, which would otherwise stay over a menu
        // still in use. The stored level is kept.
        flow::hide(pleaseWait);
        world().system<core::Ui>().activityIndicator.hide();
    }
}

void LevelSelection::startDialog() { world().system<core::Ui>().activityIndicator.show(); }

void LevelSelection::describe(core::Describe<LevelSelection>& d) {
    using T = LevelSelection;
    d.field("BtnClickClip", &T::BtnClickClip)
        .field("pleaseWait", &T::pleaseWait)
        .field("mainMenu", &T::mainMenu)
        .field("levelSelection", &T::levelSelection)
        .field("OrigCityBtn", &T::OrigCityBtn)
        .field("levels", &T::levels)
        .field("lockSprite", &T::lockSprite)
        .field("multipleLocks", &T::multipleLocks)
        .field("multipleLockSprite", &T::multipleLockSprite)
        .method("PlaySound", &T::PlaySound)
        .method("btn_back", &T::btn_back)
        .method("btnSelectLevel", &T::btnSelectLevel)
        .method("startDialog", &T::startDialog);
}

DM_REGISTER_COMPONENT(LevelSelection);
