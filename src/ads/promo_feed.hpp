#pragma once
// The cross-promotion feed shared by the interstitial, the banner and the icon:
// the count element, the rotating pick and the walk over the picked games.
#include "core/net/xml.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace core {
class Device;
}

struct PromoGame {
    std::string promoText;
    std::string thumbURL;
    std::string link;
};

// Each `count` node in turn; the last one wins. Empty when all read, else what was wrong.
std::string readGamesCount(const std::vector<core::XmlNode>& nodes, int& countAds);

// 1, 2, … countAds, then 1 again.
void advancePick(double& pickGame, int countAds);

enum class PickStep { Continue, Stop };

// Calls `picked` for every game whose id equals `pickGame`, in document order,
// until it answers Stop. Empty when the walk ended cleanly, else what was wrong.
std::string walkPickedGames(const std::vector<core::XmlNode>& games, double pickGame,
                            const std::function<PickStep(PromoGame)>& picked);

// The feed address for the running platform.
const std::string& feedAddressFor(const core::Device& device, const std::string& android, const std::string& ios,
                                  const std::string& web);

// Ordinal, case-sensitive: does this link lead to the running game itself?
bool isOwnGame(std::string_view link, std::string_view bundleIdentifier);
