// The "ads" section of the --report file: what the kit was asked and what each
// network did, the configuration feed's answer and every cross-promotion pick.
#include "ads/cross_promo.hpp"
#include "ads/kestra_sdk.hpp"
#include "ads/kestra_server_ads.hpp"
#include "core/objects/report.hpp"
#include "core/objects/world.hpp"

#include <nlohmann/json.hpp>

namespace {

void fillAdsSection(core::World& world, nlohmann::json& section) {
    // Without a kit in the run (a gameplay scene started on its own) the counts are null.
    const KestraSdk* kit = KestraSdk::Instance(world);
    nlohmann::json sequences = nlohmann::json::array();
    nlohmann::json networks = nlohmann::json::object();
    if (kit) {
        for (int requests : kit->stats.sequenceRequests) sequences.push_back({{"requests", requests}});
        for (size_t i = 0; i < kit->stats.networks.size(); ++i) {
            const AdNetworkStats& n = kit->stats.networks[i];
            networks[adNetworkName(static_cast<AdNetwork>(i))] = {
                {"asked", n.asked}, {"shown", n.shown}, {"failed", n.failed}, {"failOvers", n.failOvers}};
        }
    }
    section["sequences"] = kit ? sequences : nlohmann::json();
    section["networks"] = kit ? networks : nlohmann::json();
    const KestraServerAds* server = KestraServerAds::Instance(world);
    section["adsEnabling"] = server ? nlohmann::json(server->adsEnabling) : nlohmann::json();
    section["crossPromoPicks"] = {
        {"CrossPromo", CrossPromo::picks}, {"PromoBanner", PromoBanner::picks}, {"PromoIcon", PromoIcon::picks}};
}

}  // namespace

DM_REGISTER_REPORT_SECTION("ads", fillAdsSection);
