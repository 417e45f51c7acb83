#pragma once
// The part of a VAST 4 response the game can show: one in-line ad whose
// creative is a static picture, with its impression and click tracking, or a
// wrapper that points at the next response and adds its own impressions.
#include <string>
#include <string_view>
#include <vector>

struct VastAd {
    std::string id;
    std::string pictureUrl;
    std::string clickThrough;  // empty when the ad has none
    std::vector<std::string> impressions;
    std::vector<std::string> clickTrackings;
};

struct VastResult {
    bool ok = false;
    bool noFill = false;  // a well-formed answer without an ad
    std::string error;    // what was wrong, when not ok
    // A wrapper: the response to fetch next; `ad` holds only its impressions.
    std::string wrapperUrl;
    VastAd ad;
};

// A document larger than this is refused before it is parsed.
inline constexpr size_t kMaxVastBytes = 256 * 1024;
// Tracking addresses kept per ad; the rest are dropped.
inline constexpr size_t kMaxVastTrackers = 8;
// Wrappers followed before the in-line ad, as VAST 4 asks players to allow.
inline constexpr int kMaxVastWrappers = 5;

VastResult parseVast(std::string_view document);
