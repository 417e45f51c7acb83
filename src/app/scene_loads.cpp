#include "app/scene_loads.hpp"

#include "flow/level_selection2.hpp"
#include "flow/loading.hpp"
#include "flow/privacy_policy_controller.hpp"
#include "flow/splash_screens.hpp"
#include "hud/ingame_ui_control.hpp"

#include <array>

namespace app {

namespace {
// The environments the car-era choice records; the loading panel takes them.
constexpr std::array kEnvironmentScenes{"GamePlay", "cityGameplay", "NightGameplay", "highWayGameplay",
                                        "UrbanGameplay"};

template <class T>
bool is(const core::Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
}
}  // namespace

void sceneLoadsOf(const core::Component& c, std::vector<SceneLoad>& out) {
    if (is<PrivacyPolicyController>(c)) out.push_back(SceneLoad::next());
    if (is<SpalshScreen2>(c)) out.push_back(SceneLoad::named("Mainmenu"));
    if (is<SpalshScreen>(c) || is<SplashScene>(c)) out.push_back(SceneLoad::named("MainMenu"));
    if (is<LoadingScene>(c)) out.push_back(SceneLoad::named("GamePlay"));
    if (const auto* loading = dynamic_cast<const Loading*>(&c); loading && loading->autoload)
        out.push_back(SceneLoad::named(loading->level));
    if (is<levelSelection2>(c))
        for (const char* scene : kEnvironmentScenes) out.push_back(SceneLoad::named(scene));
    if (is<Tovik_IngameUiControl>(c)) {
        out.push_back(SceneLoad::named("MainMenu"));  // "Home"
        out.push_back(SceneLoad::at(1));  // the back key after a run
    }
}

}  // namespace app
