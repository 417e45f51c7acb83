// Window pictures of the ads as a player sees them: the cross-promotion
// interstitial over the main menu and a house interstitial over the pause panel.
#include "ads/cross_promo.hpp"
#include "ads/kestra_sdk.hpp"
#include "ads/primary_native_ad_panel.hpp"
#include "core/ui/ui_canvas.hpp"
#include "core/ui/ui_image.hpp"
#include "core/net/image.hpp"
#include "core/platform/window.hpp"
#include "core/render/renderer.hpp"
#include "core/render/screenshot.hpp"
#include "hud/ingame_ui_control.hpp"
#include "support/test_world.hpp"
#include "support/window_picture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

core::Picture capture(core::World& world, const std::string& name) {
    // Kept beside the test binaries for a look.
    return testing_support::captureWindow(world, std::string(DM_TEST_BINARY_DIR) + "/ads-" + name + ".png");
}

// Mean absolute difference per colour channel over the middle third of the frame.
double middleDifference(const core::Picture& a, const core::Picture& b) {
    // Pictures that cannot be compared count as equal. The callers expect a difference above 20,
    // so a failed capture fails their check too.
    if (a.width != b.width || a.height != b.height || a.empty()) return 0;
    double total = 0;
    size_t n = 0;
    for (int y = a.height / 3; y < 2 * a.height / 3; ++y)
        for (int x = a.width / 3; x < 2 * a.width / 3; ++x)
            for (int c = 0; c < 3; ++c) {
                // Four bytes a pixel, of which c covers the first three, leaving alpha out. In a 9
                // × 9 frame the pixel x = 3, y = 3 starts at (3 * 9 + 3) * 4 = 120.
                const size_t i = (static_cast<size_t>(y) * a.width + x) * 4 + c;
                total += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
                ++n;
            }
    // A 9 × 9 frame gives 3 * 3 * 3 = 27 samples; if each differs by 30, the result is 30.
    return total / double(n);
}

// Looks at direct children only and does not ask whether they are active, since the test switches
// a panel on after finding it. MenuCanvas must be in the loaded scene.
core::GameObject* panelNamed(core::World& world, std::string_view name) {
    for (core::Transform* child : world.Find("MenuCanvas")->transform.children())
        if (child->gameObject().name == name) return &child->gameObject();
    return nullptr;
}

// Runs in a child process (see below): the GL driver keeps allocations past exit.
// The panel's ad display has arrived and shows.
bool displayFilled(const core::GameObject& panel) {
    auto visible = [](const core::Component* display) {
        // A display without a CanvasGroup counts as not visible, and so does one that is still
        // partly faded.
        const auto* group = display ? display->gameObject().GetComponent<core::CanvasGroup>() : nullptr;
        return group && group->alpha == 1;
    };
    // The first kind of display found decides: icon, then banner, then native panel. The native
    // panel is judged by its main image having a texture, not by its alpha.
    if (const auto* icon = panel.GetComponentInChildren<PromoIcon>()) return visible(icon);
    if (const auto* banner = panel.GetComponentInChildren<PromoBanner>()) return visible(banner);
    const auto* native = panel.GetComponentInChildren<PrimaryNativeAdPanel>();
    return native && native->imgMain && native->imgMain->hasTexture();
}

TEST(AdPicturesInWindow, CrossPromotionOverTheMenuAndAHouseInterstitialOverThePausePanel) {
    // The parent test sets this variable for its child process. In an ordinary run of the binary
    // the test skips itself and opens no window.
    if (!std::getenv("DM_AD_PICTURES")) GTEST_SKIP() << "run by AdPictures.InAWindow";
    core::WorldOptions options;
    options.headless = false;
    testing_support::TestWorld world(options);
    std::string error;
    auto window = core::Window::open({}, world.log, error);
    ASSERT_TRUE(window) << error;
    auto& render = world->system<core::RenderSystem>();
    ASSERT_TRUE(render.attachWindow(*window));
    render.keepLastFrame = true;

    // The kit comes from the consent gate in a whole game; here it is placed by hand.
    world->Instantiate("ads/ad_kit", {0, 0, 0}, core::identityQuat());
    ASSERT_TRUE(world->loadSceneNow("MainMenu"));
    world->stepSeconds(1);
    KestraSdk* kit = KestraSdk::Instance(*world);
    ASSERT_TRUE(kit);
    // The menu without an ad, as the baseline for the comparison below.
    const core::Picture menu = capture(*world, "menu");
    kit->showKestraInterstitial();
    ASSERT_TRUE(kit->isShowingFullScreenAd());
    // Lets the ad be drawn before the picture is taken.
    world->stepFrames(2);
    const core::Picture promo = capture(*world, "menu-cross-promotion");
    // The scale is 0 to 255 a channel, so 20 is about 8 percent: more than small movements in the
    // scene should cause, less than a covering ad.
    EXPECT_GT(middleDifference(menu, promo), 20.0) << "the interstitial does not show over the menu";
    kit->closeFullScreenAd();
    // The self-showing displays on the panels they were placed on.
    core::GameObject* mainPanel = world->Find("MenuCanvas/MainPanel");
    // Hidden so that each panel below is pictured without the main one.
    mainPanel->SetActive(false);
    for (const char* panel : {"CreditsPanel", "ControlPanel", "LoadingPanel"}) {
        SCOPED_TRACE(panel);
        core::GameObject* shown = panelNamed(*world, panel);
        ASSERT_TRUE(shown);
        shown->SetActive(true);
        // A few frames for the panel's display to receive its ad.
        world->stepFrames(4);
        capture(*world, std::string("menu-") + panel);
        EXPECT_TRUE(displayFilled(*shown));
        // Off again, so the next picture holds one panel only.
        shown->SetActive(false);
    }

    ASSERT_TRUE(world->loadSceneNow("highWayGameplay"));
    world->stepSeconds(3);
    ASSERT_TRUE(Tovik_IngameUiControl::Static);
    Tovik_IngameUiControl::Static->OnButtonClick("Pause");
    ASSERT_TRUE(kit->isShowingFullScreenAd()) << "sequence 2 starts with the house interstitial";
    world->stepFrames(2);
    // The order is the reverse of the menu's: pausing brings the ad up at once, so the bare pause
    // panel can be pictured only after the ad is closed.
    const core::Picture ad = capture(*world, "pause-interstitial");
    kit->closeFullScreenAd();
    world->stepFrames(2);
    const core::Picture paused = capture(*world, "pause");
    EXPECT_EQ(world->time.timeScale, 0) << "closing the ad leaves the game paused";
    EXPECT_GT(middleDifference(paused, ad), 20.0) << "the interstitial does not show over the pause panel";
}

TEST(AdPictures, InAWindow) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (scripts/test runs the tests under xvfb-run)";
    // Starts this test binary again with the filter set to the window test alone. The child's
    // output is discarded, so after a failure run the printed command by hand without the
    // redirection to see which check failed.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 DM_AD_PICTURES=1 " + std::string(DM_TEST_BINARY_DIR) +
                                "/tests/test_ads --gtest_filter=AdPicturesInWindow.* >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace
