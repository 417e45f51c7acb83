#pragma once
// The missions' menu: the main panel with help, rate-us and exit dialogs, and
// the level panel that opens the first three levels and leads to the bike choice.
#include "core/audio/audio.hpp"
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/reflection.hpp"
#include "core/ui/ui_button.hpp"
#include "core/ui/ui_image.hpp"

#include <vector>

class MainMenuUI : public core::Behaviour {
public:
    const core::AudioClip* BtnClickClip = nullptr;
    core::Ref<core::AudioSource> srcBtnClick;
    core::Ref<core::GameObject> MainMenu;
    core::Ref<core::GameObject> panelLevel;
    core::Ref<core::GameObject> helpScreen;
    core::Ref<core::GameObject> exit_Panel;
    core::Ref<core::GameObject> rate_Us_Panel;
    core::Ref<core::GameObject> promo;

    static constexpr int kRateUsEvery = 8;

    void Start() override;
    void OnGUI() override;

    void PlaySound();
    void btn_Play();
    void btn_help();
    void btn_help_Back();
    void btn_More_Fun();
    void btn_rate_Now();
    void btn_rate_Later();
    void btn_Exit();
    void btn_Exit_Yes();
    void btn_Exit_No();
    // Back to the mode choice of the main menu.
    void btn_Modes();

    static void describe(core::Describe<MainMenuUI>& d);
};

class LevelSelection : public core::Behaviour {
public:
    const core::AudioClip* BtnClickClip = nullptr;
    core::Ref<core::AudioSource> srcBtnClick;
    core::Ref<core::GameObject> pleaseWait;
    core::Ref<core::GameObject> mainMenu;
    core::Ref<core::GameObject> levelSelection;
    core::Ref<core::GameObject> OrigCityBtn;
    std::vector<core::Ref<core::Button>> levels;
    core::Color lockSprite{1, 1, 1, 1};  // the lock picture is a tint of the lock image
    bool multipleLocks = false;
    std::vector<core::Color> multipleLockSprite;

    static constexpr int kLevelsOpen = 3;

    void Start() override;

    void PlaySound();
    void btn_back();
    void btnSelectLevel(int levelNum);
    void startDialog();

    static void describe(core::Describe<LevelSelection>& d);
};
