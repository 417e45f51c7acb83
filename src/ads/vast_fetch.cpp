#include "ads/vast_fetch.hpp"

#include "ads/ad_address.hpp"
#include "core/platform/log.hpp"

#include <fmt/format.h>

#include <algorithm>

void TrackingPixels::fire(const std::vector<std::string>& urls) {
    for (const std::string& url : urls) {
        // Past the cap a tracker is dropped rather than letting requests pile up.
        if (requests_.size() >= kMaxInFlight) return;
        requests_.push_back(http_.get(url, core::HttpKind::Text));
    }
}

void TrackingPixels::update() {
    std::erase_if(requests_, [](const auto& r) { return r->done(); });
}

void VastFetch::clear() {
    request_.reset();
    ad_ = {};
    wrappers_ = 0;
    wrapperImpressions_.clear();
    picture_ = {};
    error_.clear();
    state_ = State::Idle;
}

void VastFetch::start(const std::string& vastUrl) {
    clear();
    // A refused address ends in Failed right here, so no later update() returns true for it; it
    // shows through state().
    if (auto why = fetchAddressRefusal(vastUrl); !why.empty()) {
        fail("ad server " + why);
        return;
    }
    request_ = http_.get(vastUrl, core::HttpKind::Text);
    state_ = State::Document;
}

// Returns true so that update() can pass the result straight on as "just finished".
bool VastFetch::fail(std::string error) {
    error_ = std::move(error);
    log_.warning(label_ + ": " + error_);
    request_.reset();
    state_ = State::Failed;
    return true;
}

bool VastFetch::update() {
    if (!busy() || !request_->done()) return false;
    if (!request_->ok()) return fail("download failed: " + request_->error());
    if (state_ == State::Document) {
        VastResult result = parseVast(request_->body());
        if (!result.ok) return fail(result.error);
        if (!result.wrapperUrl.empty()) {
            if (++wrappers_ > kMaxVastWrappers)
                return fail(fmt::format("VAST wrappers nested past {}", kMaxVastWrappers));
            for (std::string& url : result.ad.impressions) wrapperImpressions_.push_back(std::move(url));
            request_ = http_.get(result.wrapperUrl, core::HttpKind::Text);
            return false;
        }
        ad_ = std::move(result.ad);
        ad_.impressions.insert(ad_.impressions.begin(), wrapperImpressions_.begin(), wrapperImpressions_.end());
        request_ = http_.get(ad_.pictureUrl, core::HttpKind::Image);
        state_ = State::Picture;
        return false;
    }
    std::string error;
    if (!core::decodeImage(request_->bytes(), picture_, error)) return fail("picture refused: " + error);
    request_.reset();
    state_ = State::Ready;
    return true;
}
