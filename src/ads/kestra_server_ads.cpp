#include "ads/kestra_server_ads.hpp"

#include "ads/promo_feed.hpp"
#include "core/net/http_system.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"
#include "core/engine/device.hpp"

#include <fmt/format.h>

DM_REGISTER_COMPONENT(KestraServerAds);

void KestraServerAds::describe(core::Describe<KestraServerAds>& d) {
    d.field("crossPromoXMLUrlIOS", &KestraServerAds::crossPromoXMLUrlIOS)
        .field("crossPromoXMLUrlWeb", &KestraServerAds::crossPromoXMLUrlWeb)
        .field("crossPromoXMLUrlAndroid", &KestraServerAds::crossPromoXMLUrlAndroid)
        .field("countAds", &KestraServerAds::countAds);
}

KestraServerAds* KestraServerAds::Instance(core::World& world) {
    if (!instance_) {
        instance_ = world.FindObjectOfType<KestraServerAds>();
        if (instance_) world.DontDestroyOnLoad(instance_->gameObject());
    }
    return instance_.get();
}

void KestraServerAds::Awake() {
    adsEnabling = true;
    if (instance_ && instance_.get() != this) {
        world().Destroy(&gameObject());
        return;
    }
    instance_ = this;
    world().DontDestroyOnLoad(gameObject());
}

void KestraServerAds::Start() {
    // Keeps a duplicate from fetching as well, should its Start still run after Awake asked for
    // its removal.
    if (instance_.get() != this) return;
    const auto& settings = world().system<core::Device>().settings();
    if (crossPromoXMLUrlAndroid.empty()) crossPromoXMLUrlAndroid = settings.get("adsConfigFeedUrlAndroid");
    if (crossPromoXMLUrlIOS.empty()) crossPromoXMLUrlIOS = settings.get("adsConfigFeedUrlIOS");
    if (crossPromoXMLUrlWeb.empty()) crossPromoXMLUrlWeb = settings.get("adsConfigFeedUrlWeb");
    startRoutine(fetch());
}

core::Routine KestraServerAds::fetch() {
    auto& device = world().system<core::Device>();
    const std::string& url = feedAddressFor(device, crossPromoXMLUrlAndroid, crossPromoXMLUrlIOS, crossPromoXMLUrlWeb);
    auto request = world().system<core::HttpSystem>().http().get(url, core::HttpKind::Text);
    co_await core::waitFor(request);
    std::string why;
    core::Xml xml;
    // Each check runs only if those before it passed, so why holds the first failure; empty means
    // success.
    if (!request->ok()) why = request->error();
    else if (!xml.parse(request->body())) why = "feed is not XML: " + xml.error();
    else if (xml.select("games").empty()) why = "feed has no games element";
    else if (why = ProcessGamesCount(xml.select("games/count")); why.empty())
        why = ProcessGames(xml.select("games/game"));
    if (!why.empty()) world().log().info("Pryze icon ERROR: " + why);
}

std::string KestraServerAds::ProcessGamesCount(const std::vector<core::XmlNode>& nodes) {
    return readGamesCount(nodes, countAds);
}

std::string KestraServerAds::ProcessGames(const std::vector<core::XmlNode>& nodes) {
    auto& log = world().log();
    const std::string& bundle = world().system<core::Device>().bundleIdentifier();
    for (const core::XmlNode& node : nodes) {
        // From 0 and with countAds 3, four nodes in a row are compared with 1, 2, 3 and 3. Only a
        // node whose id equals that number is examined: for ids 2, 1, 3 that is just the last one.
        if (pickGame < countAds) pickGame += 1;
        log.info(fmt::format("id : {}", pickGame));
        const auto id = node.attributeInt16("id");
        // A bad id ends the whole pass, even on a node that would have been skipped.
        if (!id) return "game without a 16-bit id";
        if (*id != pickGame) continue;
        auto bundleId = node.childText("bundleId");
        if (!bundleId) return fmt::format("game {} has no bundleId", *id);
        promoText = std::move(*bundleId);
        if (isOwnGame(promoText, bundle)) {
            log.info("Bundle Identifier matched");
            auto enabled = node.childText("adsEnabled");
            if (!enabled) return fmt::format("game {} has no adsEnabled", *id);
            adsValue = std::move(*enabled);
            // Only the exact text "false" turns ads off; "False" or "0" leaves them on.
            adsEnabling = adsValue != "false";
            return {};
        }
        log.info("finding next game id");
        log.info("game not found so enablind default ads true");
        adsEnabling = true;
    }
    return {};
}
