// A showing banner never covers the interface: in every scene, with every
// panel shown in turn and at every window shape, no button under the banner's
// layer meets the banner's strip.
#include "ads/banner_ad_view.hpp"
#include "ads/kestra_sdk.hpp"
#include "core/objects/prefab.hpp"
#include "core/ui/ui_button.hpp"
#include "core/ui/ui_rect_transform.hpp"
#include "support/screen_layout.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::ScreenSize;
using testing_support::WindowRect;

const std::vector<std::string> kScenes{"PrivacyPolicy", "Splash",        "MainMenu",     "GamePlay",
                                       "highWayGameplay", "cityGameplay", "NightGameplay", "UrbanGameplay",
                                       "MissionsMenu",   "CarSelection",  "LoadingScene", "BikeMenu"};

// Screens opened over a scene's panels at run time.
const std::vector<std::string> kOpenedScreens{"settings/settings_panel", "settings/controls_card", "menus/runs_panel"};

const std::vector<ScreenSize> kScreens{
    {{576, 1024}, 1}, {{1080, 1920}, 1}, {{1366, 768}, 1}, {{800, 600}, 1}, {{576, 1024}, 1.5f}, {{1366, 768}, 1.5f}};

struct SceneWithBanner {
    explicit SceneWithBanner(const std::string& scene) {
        tw->Instantiate("ads/ad_kit", {0, 0, 0}, core::identityQuat());
        loaded = tw->loadSceneNow(scene);
        if (!loaded) return;
        tw->step();
        for (const std::string& screen : kOpenedScreens) tw->Instantiate(screen, {0, 0, 0}, core::identityQuat());
        kit = KestraSdk::Instance(*tw);
        if (!kit) return;
        kit->ShowBanner();
        for (int frame = 0; frame < 180 && !bannerShown(); ++frame) tw->step();
    }
    BannerAdView* banner() {
        const auto views = testing_support::everyComponent<BannerAdView>(*tw);
        return views.empty() ? nullptr : views.front();
    }
    bool bannerShown() {
        BannerAdView* view = banner();
        return view && view->visible();
    }
    // The buttons a player could meet: on screen canvases drawn under the banner.
    std::vector<core::Button*> buttonsUnderTheBanner() {
        const core::Canvas* bannerCanvas = banner()->canvas.get();
        std::vector<core::Button*> found;
        for (core::Button* b : testing_support::everyComponent<core::Button>(*tw)) {
            const core::Canvas* canvas = testing_support::rootCanvasOf(b->gameObject());
            if (canvas && canvas != bannerCanvas && canvas->renderMode == core::RenderMode::ScreenSpaceOverlay &&
                canvas->sortingOrder < bannerCanvas->sortingOrder)
                found.push_back(b);
        }
        return found;
    }

    testing_support::TestWorld tw;
    bool loaded = false;
    KestraSdk* kit = nullptr;
};

class BannerClearance : public ::testing::TestWithParam<std::string> {};

TEST_P(BannerClearance, NoButtonOfAnyPanelMeetsTheShowingBanner) {
    SceneWithBanner s(GetParam());
    ASSERT_TRUE(s.loaded && s.kit);
    ASSERT_TRUE(s.bannerShown()) << "the banner never showed";
    const std::vector<core::Button*> buttons = s.buttonsUnderTheBanner();
    ASSERT_FALSE(buttons.empty());
    for (const ScreenSize& screen : kScreens) {
        testing_support::useScreen(*s.tw, screen);
        // The banner keeps its strip clear for this window; no frame runs, so
        // the panels shown below stay as they are.
        s.banner()->LateUpdate();
        const std::optional<WindowRect> strip = testing_support::windowRect(*s.tw, s.banner()->strip->gameObject());
        ASSERT_TRUE(strip) << describe(screen);
        for (core::Button* button : buttons) {
            if (button->gameObject().isDestroying()) continue;
            testing_support::showWithParents(button->gameObject());
            const std::optional<WindowRect> rect = testing_support::windowRect(*s.tw, button->gameObject());
            if (!rect || rect->size().x <= 0 || rect->size().y <= 0) continue;
            EXPECT_FALSE(rect->meets(*strip)) << testing_support::pathOf(button->gameObject()) << " "
                                              << describe(*rect) << " meets the banner " << describe(*strip)
                                              << " at " << describe(screen);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, BannerClearance, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return info.param; });

}  // namespace
