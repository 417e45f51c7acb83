#include "ads/vast.hpp"

#include "ads/ad_address.hpp"
#include "core/net/xml.hpp"
#include "core/platform/device_url.hpp"

#include <fmt/format.h>

namespace {

using core::XmlNode;

// Starts from a new result, so ok and noFill stay false and a half-filled ad never leaves with an
// error.
VastResult refused(std::string error) {
    VastResult r;
    r.error = std::move(error);
    return r;
}

// A static picture and its click addresses, from a companion or a non-linear creative.
struct StaticCreative {
    XmlNode resource;
    XmlNode clickThrough;
    std::vector<XmlNode> clickTrackings;
};

// The match is exact and case-sensitive; a resource without a creativeType does not count as a
// picture.
bool isPicture(const XmlNode& resource) {
    const auto type = resource.attribute("creativeType");
    return type && (*type == "image/png" || *type == "image/jpeg" || *type == "image/jpg");
}

// The first match in document order wins. Companions go before non-linear pictures within one
// Creative, but a non-linear picture in an earlier Creative beats a companion in a later one.
std::optional<StaticCreative> findStaticCreative(const XmlNode& creatives) {
    for (const XmlNode& creative : creatives.children("Creative")) {
        for (const XmlNode& companion : creative.child("CompanionAds").children("Companion")) {
            XmlNode resource = companion.child("StaticResource");
            if (resource.valid() && isPicture(resource))
                return StaticCreative{resource, companion.child("CompanionClickThrough"),
                                      companion.children("CompanionClickTracking")};
        }
        for (const XmlNode& nonLinear : creative.child("NonLinearAds").children("NonLinear")) {
            XmlNode resource = nonLinear.child("StaticResource");
            if (resource.valid() && isPicture(resource))
                return StaticCreative{resource, nonLinear.child("NonLinearClickThrough"),
                                      nonLinear.children("NonLinearClickTracking")};
        }
    }
    return std::nullopt;
}

// Tracking addresses that may not be fetched are dropped one by one; the ad still shows.
std::vector<std::string> trackers(const std::vector<XmlNode>& nodes) {
    std::vector<std::string> kept;
    for (const XmlNode& node : nodes) {
        std::string url = node.text();
        // The limit counts kept addresses, not nodes: of ten nodes whose first two are refused,
        // the other eight all stay. The size test comes first, so nothing is checked once the list
        // is full.
        if (kept.size() < kMaxVastTrackers && fetchAddressRefusal(url).empty()) kept.push_back(std::move(url));
    }
    return kept;
}

}  // namespace

VastResult parseVast(std::string_view document) {
    if (document.size() > kMaxVastBytes) return refused(fmt::format("VAST response of {} bytes is too large", document.size()));
    core::Xml xml;
    if (!xml.parse(document)) return refused("VAST response is not XML: " + xml.error());
    const auto roots = xml.select("VAST");
    if (roots.empty()) return refused("VAST response has no VAST element");
    const auto ads = roots.front().children("Ad");
    if (ads.empty()) {
        VastResult none;
        none.noFill = true;
        none.error = "VAST response holds no ad";
        return none;
    }
    const XmlNode& adNode = ads.front();
    XmlNode inLine = adNode.child("InLine");
    if (!inLine.valid()) {
        const XmlNode wrapper = adNode.child("Wrapper");
        if (!wrapper.valid()) return refused("VAST ad has no InLine element");
        VastResult r;
        r.wrapperUrl = wrapper.child("VASTAdTagURI").text();
        if (r.wrapperUrl.empty()) return refused("VAST wrapper has no VASTAdTagURI");
        if (auto why = fetchAddressRefusal(r.wrapperUrl); !why.empty()) return refused("VAST wrapper " + why);
        r.ad.impressions = trackers(wrapper.children("Impression"));
        r.ok = true;
        return r;
    }
    const auto creative = findStaticCreative(inLine.child("Creatives"));
    if (!creative) return refused("VAST ad has no static picture creative");

    VastResult r;
    r.ad.id = adNode.attribute("id").value_or("");
    r.ad.pictureUrl = creative->resource.text();
    if (auto why = fetchAddressRefusal(r.ad.pictureUrl); !why.empty()) return refused("VAST picture " + why);
    if (creative->clickThrough.valid()) {
        r.ad.clickThrough = creative->clickThrough.text();
        if (auto why = core::browserUrlRefusal(r.ad.clickThrough); !why.empty())
            return refused("VAST click-through refused: " + why);
    }
    r.ad.impressions = trackers(inLine.children("Impression"));
    r.ad.clickTrackings = trackers(creative->clickTrackings);
    r.ok = true;
    return r;
}
