/*
 * Fetches a native ad in stages: one text request for the JSON document, then one request per
 * picture in asset order. load starts the document, and update polls the single request_ slot, so
 * nothing moves on unless update keeps being called. parseNativeResponse checks the document, and
 * nextPicture walks the assets until the last picture is in. A load ends in at most one call, to
 * loaded_ or to failed_.
 */
#include "ads/openrtb_native.hpp"

#include "ads/ad_address.hpp"
#include "core/net/http.hpp"
#include "core/platform/device_url.hpp"
#include "core/platform/log.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// The result points into the parsed document and must not outlive it. A member that is present but
// null gives a non-null pointer, which is why callers test the type as well.
const Json* member(const Json& object, const char* name) {
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// An id written as "12" or as 12 gives the same text. Other kinds, 1.5 included, give an empty
// string, which the parser then refuses as a missing template id.
std::string stringOrNumber(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
    return {};
}

// The trackers of one list that may be fetched; others are dropped.
std::vector<std::string> trackerList(const Json* list) {
    // The limit of 8 counts kept addresses, not listed ones: with two refused among ten, the other
    // eight all stay. A missing or malformed list gives an empty result and does not refuse the
    // ad.
    std::vector<std::string> kept;
    if (!list || !list->is_array()) return kept;
    for (const Json& url : *list)
        if (url.is_string() && kept.size() < 8 && fetchAddressRefusal(url.get<std::string>()).empty())
            kept.push_back(url.get<std::string>());
    return kept;
}

// Returns an empty string on success, else the reason. The first of img, title and data that is
// present decides the kind, so an asset with a bad img fails even if it also has a title.
std::string readAsset(const Json& asset, NativeAsset& out) {
    if (!asset.is_object()) return "asset is not an object";
    const Json* ext = member(asset, "ext");
    const Json* name = ext && ext->is_object() ? member(*ext, "name") : nullptr;
    if (!name || !name->is_string()) return "asset without a name";
    out.name = name->get<std::string>();
    if (const Json* img = member(asset, "img")) {
        const Json* url = img->is_object() ? member(*img, "url") : nullptr;
        if (!url || !url->is_string()) return fmt::format("asset {}: picture without an address", out.name);
        out.imageUrl = url->get<std::string>();
        if (auto why = fetchAddressRefusal(out.imageUrl); !why.empty())
            return fmt::format("asset {}: picture {}", out.name, why);
    } else if (const Json* title = member(asset, "title")) {
        const Json* text = title->is_object() ? member(*title, "text") : nullptr;
        if (!text || !text->is_string()) return fmt::format("asset {}: title without text", out.name);
        out.text = text->get<std::string>();
    } else if (const Json* data = member(asset, "data")) {
        const Json* value = data->is_object() ? member(*data, "value") : nullptr;
        if (!value || !value->is_string()) return fmt::format("asset {}: data without a value", out.name);
        out.text = value->get<std::string>();
    } else {
        return fmt::format("asset {} holds no picture, title or data", out.name);
    }
    return {};
}

}  // namespace

// ok is set only at the very end, and each early exit goes through refuse, so a result without ok
// carries an error. Its ad may be half filled by then and must not be used.
NativeParse parseNativeResponse(std::string_view document) {
    NativeParse r;
    auto refuse = [&r](std::string error) {
        r.error = std::move(error);
        return r;
    };
    if (document.size() > kMaxNativeBytes) return refuse(fmt::format("native response of {} bytes is too large", document.size()));
    // The false argument turns exceptions off; broken JSON comes back as a discarded value
    // instead.
    const Json root = Json::parse(document, nullptr, false);
    if (root.is_discarded()) return refuse("native response is not JSON");
    const Json* native = root.is_object() ? member(root, "native") : nullptr;
    if (!native || !native->is_object()) return refuse("native response has no native object");
    const Json* assets = member(*native, "assets");
    if (!assets || !assets->is_array() || assets->empty()) return refuse("native response has no assets");
    if (assets->size() > kMaxNativeAssets) return refuse(fmt::format("native response has {} assets", assets->size()));
    size_t pictures = 0;
    for (const Json& asset : *assets) {
        NativeAsset parsed;
        if (auto why = readAsset(asset, parsed); !why.empty()) return refuse("native " + why);
        // The counter rises only for assets with a picture address, so titles and data do not use
        // up the limit.
        if (!parsed.imageUrl.empty() && ++pictures > kMaxNativePictures) return refuse("native response has too many pictures");
        r.ad.assets.push_back(std::move(parsed));
    }
    const Json* ext = member(*native, "ext");
    const Json* templateId = ext && ext->is_object() ? member(*ext, "templateId") : nullptr;
    r.ad.templateId = templateId ? stringOrNumber(*templateId) : std::string{};
    if (r.ad.templateId.empty()) return refuse("native response has no template id");
    // A link may be missing, but a click address that is given and refused rejects the whole ad,
    // while a refused tracker is merely left out.
    if (const Json* link = member(*native, "link"); link && link->is_object()) {
        if (const Json* url = member(*link, "url"); url && url->is_string()) {
            r.ad.clickUrl = url->get<std::string>();
            if (auto why = core::browserUrlRefusal(r.ad.clickUrl); !why.empty())
                return refuse("native click address refused: " + why);
        }
        r.ad.clickTrackers = trackerList(member(*link, "clicktrackers"));
    }
    r.ad.impressionTrackers = trackerList(member(*native, "imptrackers"));
    r.ok = true;
    return r;
}

OpenRtbNativeAds::OpenRtbNativeAds(core::Http& http, core::Log& log, std::string addressPattern,
                                   std::function<void(const std::string&)> openUrl)
    : http_(http), log_(log), addressPattern_(std::move(addressPattern)), openUrl_(std::move(openUrl)),
      tracking_(http) {}

void OpenRtbNativeAds::load(const std::string& adUnitId, const std::string& templateId,
                            std::function<void(const NativeAd&)> loaded,
                            std::function<void(const std::string&)> failed) {
    // A new load replaces the callbacks of one still under way, so the earlier caller hears
    // nothing more.
    loaded_ = std::move(loaded);
    failed_ = std::move(failed);
    ad_ = {};
    const std::string url = fillAddress(addressPattern_, {{"appId", applicationId_}, {"adUnit", adUnitId}, {"templateId", templateId}});
    if (auto why = fetchAddressRefusal(url); !why.empty()) {
        request_.reset();
        fail("ad server " + why);
        return;
    }
    request_ = http_.get(url, core::HttpKind::Text);
    // Needed when a load begins while pictures of an earlier ad were arriving: the next body is a
    // document again.
    readingDocument_ = true;
}

void OpenRtbNativeAds::fail(const std::string& message) {
    request_.reset();
    // failed_ is emptied before the call, so a callback that starts a new load keeps the handlers
    // it has just set.
    if (auto failed = std::exchange(failed_, nullptr)) failed(message);
}

// Requests the next asset that has a picture address, passing over text assets, and reports the ad
// when none is left. An ad without pictures is thus reported in the same update that parsed its
// document.
void OpenRtbNativeAds::nextPicture() {
    while (picture_ < ad_.assets.size() && ad_.assets[picture_].imageUrl.empty()) ++picture_;
    if (picture_ < ad_.assets.size()) {
        request_ = http_.get(ad_.assets[picture_].imageUrl, core::HttpKind::Image);
        return;
    }
    request_.reset();
    // The callback gets a reference to ad_, which the next load clears, so a receiver that keeps
    // the ad must copy it.
    if (auto loaded = std::exchange(loaded_, nullptr)) loaded(ad_);
}

void OpenRtbNativeAds::update() {
    // Placed before the early return so that trackers are still served when no load is under way.
    tracking_.update();
    if (!request_ || !request_->done()) return;
    if (!request_->ok()) return fail("download failed: " + request_->error());
    if (readingDocument_) {
        readingDocument_ = false;
        NativeParse parsed = parseNativeResponse(request_->body());
        if (!parsed.ok) return fail(parsed.error);
        ad_ = std::move(parsed.ad);
        picture_ = 0;
        return nextPicture();
    }
    // picture_ still names the asset this request was made for, as it moves on only after a
    // successful decode.
    NativeAsset& asset = ad_.assets[picture_];
    std::string error;
    if (!core::decodeImage(request_->bytes(), asset.image, error))
        return fail(fmt::format("native asset {}: picture refused: {}", asset.name, error));
    ++picture_;
    nextPicture();
}

void OpenRtbNativeAds::performClick(const NativeAd& ad, const std::string&) {
    // Fired even when the ad has no address to open.
    tracking_.fire(ad.clickTrackers);
    if (!ad.clickUrl.empty() && openUrl_) openUrl_(ad.clickUrl);
}

void OpenRtbNativeAds::recordImpression(const NativeAd& ad) { tracking_.fire(ad.impressionTrackers); }
