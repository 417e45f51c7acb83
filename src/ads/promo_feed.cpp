#include "ads/promo_feed.hpp"

#include "core/engine/device.hpp"

#include <fmt/format.h>

// With no nodes countAds keeps its old value; after an error it holds the last id read before the
// bad node.
std::string readGamesCount(const std::vector<core::XmlNode>& nodes, int& countAds) {
    for (const auto& node : nodes) {
        const auto id = node.attributeInt16("id");
        if (!id) return "count element without a 16-bit id";
        countAds = *id;
    }
    return {};
}

// With a count of 3, a pick of 2 becomes 3 and a pick of 3 goes back to 1. A count of 0 yields 1.
void advancePick(double& pickGame, int countAds) {
    if (pickGame < countAds) pickGame += 1;
    else pickGame = 1;
}

std::string walkPickedGames(const std::vector<core::XmlNode>& games, double pickGame,
                            const std::function<PickStep(PromoGame)>& picked) {
    for (size_t i = 0; i < games.size(); ++i) {
        const auto id = games[i].attributeInt16("id");
        // Ids are checked on the way, so a bad one ends the walk even if it is not the picked
        // game; games after a Stop go unchecked.
        if (!id) return fmt::format("game {} without a 16-bit id", i + 1);
        if (*id != pickGame) continue;
        auto text = games[i].childText("promoText");
        auto thumb = games[i].childText("thumbURL");
        auto link = games[i].childText("Link");
        if (!text || !thumb || !link) return fmt::format("game {} lacks promoText, thumbURL or Link", *id);
        if (picked(PromoGame{std::move(*text), std::move(*thumb), std::move(*link)}) == PickStep::Stop) break;
    }
    return {};
}

// Returns one of the three arguments by reference, so they must outlive the result.
const std::string& feedAddressFor(const core::Device& device, const std::string& android, const std::string& ios,
                                  const std::string& web) {
    switch (device.platform()) {
        case core::PlatformKind::Android: return android;
        case core::PlatformKind::IPhone: return ios;
        case core::PlatformKind::Desktop: break;
    }
    return web;
}

bool isOwnGame(std::string_view link, std::string_view bundleIdentifier) {
    // An empty identifier would be found in every link, hence the first test.
    return !bundleIdentifier.empty() && link.find(bundleIdentifier) != std::string_view::npos;
}
