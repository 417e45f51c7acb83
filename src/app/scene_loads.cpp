/*
 * Lists the scenes a component can lead to, judged by its type and, for some types, by its fields.
 * The tests are independent rather than an else chain, and each match appends to the caller's list
 * without clearing it or dropping duplicates. A type not tested here adds nothing, so a component
 * that gains a new scene change needs its entry updated by hand.
 */
#include "app/scene_loads.hpp"

#include "flow/level_selection2.hpp"
#include "flow/loading.hpp"
#include "flow/privacy_policy_controller.hpp"
#include "flow/splash_screens.hpp"
#include "hud/ingame_ui_control.hpp"
#include "legacy/bike_selection.hpp"
#include "legacy/environment_menu.hpp"
#include "legacy/game_manager.hpp"
#include "legacy/main_menu_ui.hpp"
#include "legacy/mode_choice.hpp"
#include "legacy/ui_control.hpp"

#include <array>

namespace app {

namespace {
// The environments the car-era choice records; the loading panel takes them.
constexpr std::array kEnvironmentScenes{"GamePlay", "cityGameplay", "NightGameplay", "highWayGameplay",
                                        "UrbanGameplay"};

// Matches classes derived from T too; the pointer form of the cast gives null on a mismatch
// instead of throwing.
template <class T>
bool is(const core::Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
}
}  // namespace

void sceneLoadsOf(const core::Component& c, std::vector<SceneLoad>& out) {
    // This entry carries no scene name, so the reader of the list has to resolve it.
    if (is<PrivacyPolicyController>(c)) out.push_back(SceneLoad::next());
    if (is<SpalshScreen2>(c)) out.push_back(SceneLoad::named("Mainmenu"));
    if (is<SpalshScreen>(c) || is<SplashScene>(c)) out.push_back(SceneLoad::named("MainMenu"));
    if (is<LoadingScene>(c)) out.push_back(SceneLoad::named("GamePlay"));
    // Without autoload the component adds nothing, even if its level is filled in.
    if (const auto* loading = dynamic_cast<const Loading*>(&c); loading && loading->autoload)
        out.push_back(SceneLoad::named(loading->level));
    if (is<levelSelection2>(c))
        for (const char* scene : kEnvironmentScenes) out.push_back(SceneLoad::named(scene));
    if (is<ModeChoice>(c)) {
        out.push_back(SceneLoad::named("BikeMenu"));
        out.push_back(SceneLoad::named("MissionsMenu"));
    }
    if (is<MainMenuUI>(c)) out.push_back(SceneLoad::named("MainMenu"));
    if (is<LevelSelection>(c)) out.push_back(SceneLoad::named("CarSelection"));
    if (const auto* bikes = dynamic_cast<const BIKESelection*>(&c)) {
        out.push_back(SceneLoad::named(bikes->backScene));
        // With a nextMenu set, backScene is the only scene added here.
        if (!bikes->nextMenu) out.push_back(SceneLoad::named("LoadingScene"));
    }
    if (is<LoadingSpin>(c))
        for (const char* scene : kEnvironmentScenes) out.push_back(SceneLoad::named(scene));
    if (is<LoadingRotation>(c)) out.push_back(SceneLoad::named("GamePlay"));
    if (is<GameManager>(c)) {
        out.push_back(SceneLoad::named("LoadingScene"));  // next level, replay
        out.push_back(SceneLoad::named("MainMenu"));
    }
    if (is<UIControl>(c)) out.push_back(SceneLoad::named("mainMenu"));
    if (is<Tovik_IngameUiControl>(c)) {
        out.push_back(SceneLoad::named("MainMenu"));  // "Home"
        out.push_back(SceneLoad::at(1));  // the back key after a run
    }
}

}  // namespace app
