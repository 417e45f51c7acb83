#include "ad_assets.hpp"

#include "ads/cross_promo.hpp"
#include "core/objects/game_object.hpp"
#include "core/ui/text.hpp"
#include "core/ui/ui_canvas.hpp"
#include "core/ui/ui_image.hpp"

#include <gtest/gtest.h>

namespace {

using ads_test::AdAssets;
using ads_test::kOwnLink;
using ads_test::otherLink;
using ads_test::promoFeed;

// The interstitial as its template builds it: a canvas, a faded child with
// the component, the caption and the picture.
struct Interstitial {
    // The component is handed no pointers to its caption or picture. It is added last, when the
    // canvas, the group and both named children already exist.
    explicit Interstitial(core::World& world) {
        auto* root = world.createObject("CrossPromoCanvas");
        canvas = root->AddComponent<core::Canvas>();
        auto* display = world.createObject("CrossPromo", &root->transform);
        group = display->AddComponent<core::CanvasGroup>();
        title = world.createObject("_t8t_title", &display->transform)->AddComponent<core::Text>();
        picture = world.createObject("_promo512", &display->transform)->AddComponent<core::RawImage>();
        promo = display->AddComponent<CrossPromo>();
    }
    core::Canvas* canvas;
    core::CanvasGroup* group;
    core::Text* title;
    core::RawImage* picture;
    CrossPromo* promo;
};

// Each test picture carries its number in its first pixel byte, so picture 2 reads as 2. A result
// of 0 stands for no texture.
int shownMark(const core::RawImage& image) { return image.hasTexture() ? image.texture().pixels[0] : 0; }

TEST(CrossPromo, TakesTheGamesInTurnAndSkipsItself) {
    AdAssets assets;
    assets.write("feed.xml", promoFeed(3, {{1, otherLink(1)}, {2, kOwnLink}, {3, otherLink(3)}}));
    testing_support::TestWorld world(assets.options());
    Interstitial ad(*world);
    std::vector<std::string> captions;
    // The first round shows game 1. Closing it fetches again: 2 is this game and is passed over,
    // so 3 is shown, and the next close wraps to 1. The step after the loop passes over 2 once
    // more and ends on 3, giving six picks for four fetches.
    for (int fetch = 0; fetch < 3; ++fetch) {
        world->stepFrames(6);
        captions.push_back(ad.title->text);
        ad.promo->closePromoGame();
    }
    world->stepFrames(6);
    EXPECT_EQ(CrossPromo::picks, (std::vector<int>{1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(captions, (std::vector<std::string>{"Game 1", "Game 3", "Game 1"}));
    EXPECT_EQ(world.capture->count("name matched intersitial"), 2u);
    EXPECT_TRUE(ad.promo->network);
}

TEST(CrossPromo, ShowsOnlyAReadyPictureAboveEveryCanvasAndHoldsTheGame) {
    AdAssets assets;
    assets.write("feed.xml", promoFeed(-1, {{1, otherLink(1)}, {2, otherLink(2)}}));
    testing_support::TestWorld world(assets.options());
    for (int order : {5, 40}) world->createObject("Menu")->AddComponent<core::Canvas>()->sortingOrder = order;
    Interstitial ad(*world);

    ad.promo->showPryzeAds();  // before any feed: silent
    EXPECT_FALSE(world.capture->contains("no ads available"));
    world->stepFrames(6);
    EXPECT_EQ(ad.promo->countAds, 3) << "no count element: three games";
    EXPECT_GT(ad.canvas->sortingOrder, 40);
    EXPECT_FALSE(ad.canvas->enabled());

    ad.promo->showPryzeAds();
    EXPECT_TRUE(ad.promo->isShowing());
    EXPECT_TRUE(ad.canvas->enabled());
    EXPECT_EQ(ad.group->alpha, 1);
    EXPECT_EQ(shownMark(*ad.picture), 1);
    EXPECT_TRUE(world->time.held());
    EXPECT_TRUE(world->input.modal());

    core::ScriptedInput input;
    world->input.setSource(&input);
    input.keyPress(world->time.frameCount + 1, core::Key::Escape, world->time.frameCount + 3);
    world->stepFrames(1);
    EXPECT_FALSE(ad.promo->isShowing());
    EXPECT_FALSE(world->time.held());
    EXPECT_EQ(world->time.timeScale, 1);
    EXPECT_FALSE(world->input.modal());
    for (int frame = 0; frame < 4; ++frame) {
        world->step();
        EXPECT_FALSE(world->input.getKeyUp(core::Key::Escape)) << "the closing press stays the ad's";
    }

    // Game 3 is in the count but not in the feed: the last picture stays up for show.
    world->stepFrames(6);  // picks 2
    ad.promo->closePromoGame();
    world->stepFrames(6);  // picks 3: nothing matches
    EXPECT_EQ(CrossPromo::picks, (std::vector<int>{1, 2, 3}));
    ad.promo->showPryzeAds();
    EXPECT_EQ(shownMark(*ad.picture), 2);
    // The picture went to the image when first shown; shown again, it is still there.
    ad.promo->closePromoGame();
    ad.promo->showPryzeAds();
    EXPECT_TRUE(ad.promo->isShowing());
    EXPECT_EQ(shownMark(*ad.picture), 2);
    world->input.setSource(nullptr);
}

TEST(CrossPromo, AFeedOfOnlyThisGameEndsAfterOnePass) {
    AdAssets assets;
    assets.write("feed.xml", promoFeed(3, {{1, kOwnLink}, {2, kOwnLink}, {3, kOwnLink}}));
    testing_support::TestWorld world(assets.options());
    Interstitial ad(*world);
    // Far more frames than one pass needs, so a component that kept cycling through its own
    // entries would show up as extra picks or a repeated log line.
    world->stepFrames(30);
    EXPECT_EQ(CrossPromo::picks, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(world.capture->count("no ads available"), 1u);
    ad.promo->showPryzeAds();
    EXPECT_FALSE(ad.promo->isShowing());
}

TEST(PromoDisplays, BannerAndIconShowThemselvesAndRotateApart) {
    AdAssets assets;
    assets.write("feed.xml", promoFeed(3, {{1, otherLink(1)}, {2, kOwnLink}, {3, otherLink(3)}}));
    testing_support::TestWorld world(assets.options());
    auto* bannerObject = world->createObject("PromoBanner");
    auto* bannerGroup = bannerObject->AddComponent<core::CanvasGroup>();
    auto* banner = bannerObject->AddComponent<PromoBanner>();
    // Unlike the interstitial, the banner is given its picture and caption through fields, and
    // they need not be its children.
    banner->promoImage = world->createObject("Picture")->AddComponent<core::RawImage>();
    banner->bannerText = world->createObject("Caption")->AddComponent<core::Text>();
    auto* icon = world->createObject("PromoIcon")->AddComponent<PromoIcon>();

    world->stepFrames(6);
    // Nothing has asked for a show: the banner becomes visible by itself once its picture is
    // ready.
    EXPECT_EQ(bannerGroup->alpha, 1);
    EXPECT_EQ(banner->bannerText->text, "Game 1");
    EXPECT_EQ(shownMark(*banner->promoImage), 1);
    EXPECT_TRUE(world.capture->contains("starting thumb setting : asset:pic/1.png"));

    // Following the game hides the banner and starts the next fetch, which passes over game 2 as
    // this game and lands on 3.
    banner->goPromoGame();
    EXPECT_EQ(bannerGroup->alpha, 0) << "hidden while the next game is fetched";
    world->stepFrames(8);
    EXPECT_EQ(banner->bannerText->text, "Game 3");
    EXPECT_TRUE(world.capture->contains("pryze icon name matched"));
    EXPECT_EQ(PromoBanner::picks, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(PromoIcon::picks, (std::vector<int>{1})) << "the icon keeps its own counter";
    EXPECT_EQ(icon->promoText, "Game 1");
}

}  // namespace
