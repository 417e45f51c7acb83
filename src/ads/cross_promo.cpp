#include "ads/cross_promo.hpp"

#include "ads/ad_address.hpp"
#include "ads/game_hold.hpp"
#include "ads/promo_feed.hpp"
#include "core/net/http_system.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"
#include "core/engine/device.hpp"
#include "core/ui/text.hpp"
#include "core/ui/ui_canvas.hpp"
#include "core/ui/ui_image.hpp"

#include <algorithm>
#include <utility>

DM_REGISTER_COMPONENT(CrossPromo);
DM_REGISTER_COMPONENT(PromoBanner);
DM_REGISTER_COMPONENT(PromoIcon);

namespace {

constexpr const char* kInterstitialError = "Pryze Interstitial ERROR: ";

// Taking the concrete class as D lets the displays share one list of field names although the
// fields are declared in unrelated classes.
template <class D>
void describeFeed(core::Describe<D>& d) {
    d.field("promoText", &D::promoText)
        .field("thumbURL", &D::thumbURL)
        .field("link", &D::link)
        .field("crossPromoXMLUrlIOS", &D::crossPromoXMLUrlIOS)
        .field("crossPromoXMLUrlWeb", &D::crossPromoXMLUrlWeb)
        .field("crossPromoXMLUrlAndroid", &D::crossPromoXMLUrlAndroid)
        .field("countAds", &D::countAds)
        .method("goPromoGame", &D::goPromoGame)
        .method("requestPryzeAds", &D::requestPryzeAds);
}

// Feed addresses the scene data leaves empty come from the settings.
template <class D>
void adoptFeedSettings(D& d) {
    const auto& settings = d.world().template system<core::Device>().settings();
    if (d.crossPromoXMLUrlAndroid.empty()) d.crossPromoXMLUrlAndroid = settings.get("crossPromoFeedUrlAndroid");
    if (d.crossPromoXMLUrlIOS.empty()) d.crossPromoXMLUrlIOS = settings.get("crossPromoFeedUrlIOS");
    if (d.crossPromoXMLUrlWeb.empty()) d.crossPromoXMLUrlWeb = settings.get("crossPromoFeedUrlWeb");
}

template <class D>
std::shared_ptr<core::HttpRequest> getFeed(D& d) {
    auto& device = d.world().template system<core::Device>();
    const std::string& url =
        feedAddressFor(device, d.crossPromoXMLUrlAndroid, d.crossPromoXMLUrlIOS, d.crossPromoXMLUrlWeb);
    return d.world().template system<core::HttpSystem>().http().get(url, core::HttpKind::Text);
}

// Parses a finished feed download and applies it; empty on success, else the error line's text.
template <class D>
std::string applyFeed(D& d, const core::HttpRequest& request) {
    if (!request.ok()) return request.error();
    core::Xml xml;
    if (!xml.parse(request.body())) return "feed is not XML: " + xml.error();
    if (xml.select("games").empty()) return "feed has no games element";
    // The count has to be read before the games, because ProcessGames() advances the pick with
    // countAds.
    if (auto why = d.ProcessGamesCount(xml.select("games/count")); !why.empty()) return why;
    return d.ProcessGames(xml.select("games/game"));
}

// A self-match restarts the fetch; a whole pass of them ends the request instead.
bool mayRestart(PromoFeedState& feed, int countAds, core::Log& log) {
    // With countAds at 3, the first two self-matches fetch again and the third gives up, making
    // three fetches in all. The floor of 1 makes a zero or negative count stop at the first
    // self-match.
    if (++feed.restartsThisRequest >= std::max(countAds, 1)) {
        log.info("no ads available");
        return false;
    }
    return true;
}

const std::string& bundleOf(core::World& world) { return world.system<core::Device>().bundleIdentifier(); }

}  // namespace

// ---- CrossPromo ---------------------------------------------------------------

void CrossPromo::describe(core::Describe<CrossPromo>& d) {
    describeFeed(d);
    d.field("thisCanv", &CrossPromo::thisCanv)
        .field("txtTitle", &CrossPromo::txtTitle)
        .field("imgPromo512", &CrossPromo::imgPromo512)
        .method("showPryzeAds", &CrossPromo::showPryzeAds)
        .method("closePromoGame", &CrossPromo::closePromoGame);
}

void CrossPromo::Start() {
    adoptFeedSettings(*this);
    restartFetch(true);
}

void CrossPromo::requestPryzeAds() { restartFetch(true); }

void CrossPromo::restartFetch(bool fromOutside) {
    // A request from outside gets a full allowance of restarts; a self-match uses up what is left
    // of it.
    if (fromOutside) feed_.restartsThisRequest = 0;
    else if (!mayRestart(feed_, countAds, world().log())) return;
    startRoutine(fetch());
}

core::Routine CrossPromo::fetch() {
    // References left unset are looked up, the canvas on the parent and the others by object name.
    // What is found is kept for later fetches.
    if (!thisCanv)
        if (auto* parent = transform().parent()) thisCanv = parent->gameObject().GetComponent<core::Canvas>();
    if (!txtTitle)
        if (auto* found = world().Find("_t8t_title")) txtTitle = found->GetComponent<core::Text>();
    if (!imgPromo512)
        if (auto* found = world().Find("_promo512")) imgPromo512 = found->GetComponent<core::RawImage>();
    group_ = gameObject().GetComponent<core::CanvasGroup>();
    raiseAboveEveryCanvas();
    // A fetch requested while the ad is up also takes it down and lifts the pause, since a new
    // game is about to replace the one on screen.
    hide();
    auto request = getFeed(*this);
    co_await core::waitFor(request);
    if (auto why = applyFeed(*this, *request); !why.empty()) {
        world().log().info(kInterstitialError + why);
        co_return;
    }
    // Nothing in this class clears the flag again, so showPryzeAds() checks the picture
    // separately.
    network = true;
}

void CrossPromo::raiseAboveEveryCanvas() {
    if (!thisCanv) return;
    // The order climbs as canvases are visited: starting at 1 and meeting others at 5 and then 3,
    // it becomes 6 at the first and the second no longer raises it.
    for (core::Canvas* canvas : world().FindObjectsOfType<core::Canvas>())
        if (canvas->isActiveAndEnabled() && canvas->sortingOrder >= thisCanv->sortingOrder)
            thisCanv->sortingOrder = canvas->sortingOrder + 1;
}

std::string CrossPromo::ProcessGamesCount(const std::vector<core::XmlNode>& nodes) {
    return readGamesCount(nodes, countAds);
}

std::string CrossPromo::ProcessGames(const std::vector<core::XmlNode>& nodes) {
    // The counter is shared by the class and moves before the feed is walked, so a restart after a
    // self-match tries the next game instead of the same one.
    advancePick(pickGame, countAds);
    picks.push_back(static_cast<int>(pickGame));
    return walkPickedGames(nodes, pickGame, [this](PromoGame game) {
        promoText = std::move(game.promoText);
        thumbURL = std::move(game.thumbURL);
        link = std::move(game.link);
        // The fields are already overwritten here, so after a self-match they hold the running
        // game's data until another pick replaces them.
        if (isOwnGame(link, bundleOf(world()))) {
            world().log().info("name matched intersitial");
            restartFetch(false);
            return PickStep::Stop;
        }
        startRoutine(setThumb());
        return PickStep::Continue;
    });
}

core::Routine CrossPromo::setThumb() {
    thumb_ = {};
    thumbReady_ = false;
    if (auto why = fetchAddressRefusal(thumbURL); !why.empty()) {
        www.reset();
        world().log().info(std::string(kInterstitialError) + "picture " + why);
        co_return;
    }
    www = world().system<core::HttpSystem>().http().get(thumbURL, core::HttpKind::Image);
    if (txtTitle) txtTitle->text = promoText;
    auto request = www;
    co_await core::waitFor(request);
    if (request != www) co_return;  // a later pick has replaced it
    std::string error;
    if (!request->ok()) error = "picture download failed: " + request->error();
    else if (!core::decodeImage(request->bytes(), thumb_, error)) error = "picture refused: " + error;
    thumbReady_ = error.empty();
    if (!error.empty()) world().log().info(kInterstitialError + error);
}

void CrossPromo::showPryzeAds() {
    if (!network) return;
    // A failed picture counts as none: nothing half-drawn is put on screen.
    if (!www || !www->done() || !thumbReady_) {
        world().log().info("no ads available");
        return;
    }
    if (showing_) return;
    showing_ = true;
    holdGame(world(), true);
    if (thisCanv) thisCanv->setEnabled(true);
    // Shown before: the image still holds this picture.
    if (imgPromo512 && !thumb_.empty()) imgPromo512->setTexture(std::exchange(thumb_, {}));
    if (group_) group_->alpha = 1;
}

void CrossPromo::hide() {
    if (group_) group_->alpha = 0;
    if (thisCanv) thisCanv->setEnabled(false);
    if (!showing_) return;
    showing_ = false;
    holdGame(world(), false);
}

// Gone while showing (its kit torn down): the game is not left held.
void CrossPromo::OnDestroy() {
    if (showing_) holdGame(world(), false);
}

void CrossPromo::Update() {
    const auto& input = world().input;
    // Showing the ad made input modal, so the closing keys are read through the modal query.
    if (showing_ && (input.modalKeyDown(core::Key::Escape) || input.modalKeyDown(core::Key::PadBack)))
        closePromoGame();
}

void CrossPromo::closePromoGame() {
    // Closing also starts loading the next game, so that a later showPryzeAds() can have a picture
    // ready.
    hide();
    restartFetch(true);
}

void CrossPromo::goPromoGame() {
    // The link is opened before closing, because closing starts a fetch that will replace it.
    world().system<core::Device>().openUrl(link);
    closePromoGame();
}

// ---- PromoBanner and PromoIcon --------------------------------------------------

template <class Self>
void SelfShowingPromo<Self>::Start() {
    // Tells OnEnable() that the feed addresses have been filled in; an enable before this point
    // starts no fetch, leaving the first one to Start().
    started_ = true;
    adoptFeedSettings(*this);
    restartFetch(true);
}

// Hiding the panel stops the fetch; shown again before its picture came, it starts over.
template <class Self>
void SelfShowingPromo<Self>::OnEnable() {
    if (started_ && !shown_) restartFetch(true);
}

template <class Self>
void SelfShowingPromo<Self>::requestPryzeAds() {
    restartFetch(true);
}

template <class Self>
void SelfShowingPromo<Self>::goPromoGame() {
    // As in the interstitial, the link is used before the new request can change it.
    world().template system<core::Device>().openUrl(link);
    requestPryzeAds();
}

template <class Self>
void SelfShowingPromo<Self>::restartFetch(bool fromOutside) {
    // The same allowance as in CrossPromo, counted separately for each object.
    if (fromOutside) feed_.restartsThisRequest = 0;
    else if (!mayRestart(feed_, countAds, world().log())) return;
    startRoutine(fetch());
}

template <class Self>
std::string SelfShowingPromo<Self>::ProcessGamesCount(const std::vector<core::XmlNode>& nodes) {
    return readGamesCount(nodes, countAds);
}

template <class Self>
std::string SelfShowingPromo<Self>::ProcessGames(const std::vector<core::XmlNode>& nodes) {
    // Static members of a template exist once per instantiation, so the banner and the icon
    // advance separate counters.
    advancePick(pickGame, countAds);
    picks.push_back(static_cast<int>(pickGame));
    return walkPickedGames(nodes, pickGame, [this](PromoGame game) {
        promoText = std::move(game.promoText);
        thumbURL = std::move(game.thumbURL);
        link = std::move(game.link);
        if (isOwnGame(link, bundleOf(world()))) {
            world().log().info(Self::kSelfMatchLine);
            restartFetch(false);
            return PickStep::Stop;
        }
        world().log().info("starting thumb setting : " + thumbURL);
        startRoutine(setThumb());
        return PickStep::Continue;
    });
}

template <class Self>
core::Routine SelfShowingPromo<Self>::fetch() {
    // Cleared before the wait, so that a panel disabled during the fetch starts over when it is
    // enabled again. Alpha hides the panel while leaving the object active.
    shown_ = false;
    if (auto* group = gameObject().template GetComponent<core::CanvasGroup>()) group->alpha = 0;
    auto request = getFeed(*this);
    co_await core::waitFor(request);
    if (auto why = applyFeed(*this, *request); !why.empty()) world().log().info(Self::kErrorLine + why);
}

template <class Self>
core::Routine SelfShowingPromo<Self>::setThumb() {
    const std::string url = thumbURL;
    if (auto why = fetchAddressRefusal(url); !why.empty()) {
        world().log().info(std::string(Self::kErrorLine) + "picture " + why);
        co_return;
    }
    auto request = world().template system<core::HttpSystem>().http().get(url, core::HttpKind::Image);
    co_await core::waitFor(request);
    // An incomplete download ends without a log line; the panel stays transparent and shown_ stays
    // false, so the next enable tries again.
    if (request->progress() != 1) co_return;
    core::Picture picture;
    std::string error;
    // Decoding into a local leaves the image on the panel untouched when the data is refused.
    if (!core::decodeImage(request->bytes(), picture, error)) {
        world().log().info(std::string(Self::kErrorLine) + "picture refused: " + error);
        co_return;
    }
    if (promoImage) promoImage->setTexture(std::move(picture));
    // self() reaches the concrete class, whose caption() returns its own text field by reference.
    if (auto& caption = self().caption()) caption->text = promoText;
    if (auto* group = gameObject().template GetComponent<core::CanvasGroup>()) group->alpha = 1;
    // Set last, once picture and caption are in place; from here on, enabling the panel no longer
    // causes a fetch.
    shown_ = true;
}

// The template's members are defined in this source file, so both versions are instantiated here
// for other files to link against.
template class SelfShowingPromo<PromoBanner>;
template class SelfShowingPromo<PromoIcon>;

// The caption is registered under a different field name in each class, which is why it is not
// part of describeFeed().
void PromoBanner::describe(core::Describe<PromoBanner>& d) {
    describeFeed(d);
    d.field("promoImage", &PromoBanner::promoImage).field("bannerText", &PromoBanner::bannerText);
}

void PromoIcon::describe(core::Describe<PromoIcon>& d) {
    describeFeed(d);
    d.field("promoImage", &PromoIcon::promoImage).field("gameName", &PromoIcon::gameName);
}
