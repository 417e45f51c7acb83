#pragma once
// A throwaway asset folder for the ad clients: settings that point every
// address at files in it, small pictures, and the documents a test writes.
#include "core/net/image.hpp"
#include "support/asset_folder.hpp"
#include "support/test_world.hpp"

#include <string>

namespace ads_test {

inline const char* kAdSettings = R"({
  "bundleIdentifier": "com.deadmile.game",
  "crossPromoFeedUrlAndroid": "asset:feed.xml",
  "crossPromoFeedUrlIOS": "asset:feed.xml",
  "crossPromoFeedUrlWeb": "asset:feed.xml",
  "adsConfigFeedUrlAndroid": "asset:config.xml",
  "adsConfigFeedUrlIOS": "asset:config.xml",
  "adsConfigFeedUrlWeb": "asset:config.xml",
  "adsPrimaryVastUrl": "asset:vast/{adUnit}.xml",
  "adsNativeUrl": "asset:native/{adUnit}.json",
  "adsNativeAdUnitId": "unit",
  "adsNativeTemplate1": "101",
  "adsNativeTemplate2": "202"
})";

struct AdAssets : testing_support::AssetFolder {
    AdAssets() {
        write("settings.json", kAdSettings);
        for (int i = 1; i <= 4; ++i) writePicture("pic/" + std::to_string(i) + ".png", i);
    }

    // A 4 × 4 picture whose first pixel's red value is `mark`, to tell pictures apart.
    void writePicture(const std::string& relative, int mark) const {
        core::Picture picture{4, 4, std::vector<uint8_t>(4 * 4 * 4, 255)};
        picture.pixels[0] = static_cast<uint8_t>(mark);
        write(relative, "");
        std::string error;
        core::writePng(picture, (root / relative).string(), error);
    }
};

// A feed of `games` as (id, link) with pictures pic/<id>.png; `count` < 0 leaves out the count element.
inline std::string promoFeed(int count, const std::vector<std::pair<int, std::string>>& games) {
    std::string xml = "<games>";
    if (count >= 0) xml += "<count id=\"" + std::to_string(count) + "\"/>";
    for (const auto& [id, link] : games)
        xml += "<game id=\"" + std::to_string(id) + "\"><promoText>Game " + std::to_string(id) +
               "</promoText><thumbURL>asset:pic/" + std::to_string((id - 1) % 4 + 1) + ".png</thumbURL><Link>" + link +
               "</Link></game>";
    return xml + "</games>";
}

inline const std::string kOwnLink = "https://deadmile.example.com/store/apps/details?id=com.deadmile.game";
inline std::string otherLink(int id) { return "https://deadmile.example.com/store/apps/game" + std::to_string(id); }

}  // namespace ads_test
