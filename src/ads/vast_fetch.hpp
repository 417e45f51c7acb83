#pragma once
// Fetching one VAST ad: the response, then its picture, both through the game's
// one HTTP client and advanced from the frame loop; never blocks a frame.
#include "ads/vast.hpp"
#include "core/net/http.hpp"
#include "core/net/image.hpp"

#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace core {
class Log;
}

// Requests whose answer nobody reads (impressions, clicks): held until they end.
class TrackingPixels {
public:
    explicit TrackingPixels(core::Http& http) : http_(http) {}
    void fire(const std::vector<std::string>& urls);
    void update();

private:
    static constexpr size_t kMaxInFlight = 32;
    core::Http& http_;
    std::vector<std::shared_ptr<core::HttpRequest>> requests_;
};

class VastFetch {
public:
    enum class State { Idle, Document, Picture, Ready, Failed };

    // `label` starts every log line ("Primary interstitial", "Splash").
    VastFetch(core::Http& http, core::Log& log, std::string label) : http_(http), log_(log), label_(std::move(label)) {}

    // Drops any fetch in flight or ad held and starts again.
    void start(const std::string& vastUrl);
    // Moves the fetch on; returns true in the update where it became Ready or Failed.
    bool update();
    void clear();

    State state() const { return state_; }
    bool busy() const { return state_ == State::Document || state_ == State::Picture; }
    const std::string& error() const { return error_; }
    const VastAd& ad() const { return ad_; }
    // Leaves the fetch without a picture: a moved-from one keeps its size and would still read as one.
    core::Picture takePicture() { return std::exchange(picture_, {}); }
    const core::Picture& picture() const { return picture_; }

private:
    bool fail(std::string error);

    core::Http& http_;
    core::Log& log_;
    std::string label_;
    State state_ = State::Idle;
    std::shared_ptr<core::HttpRequest> request_;
    VastAd ad_;
    int wrappers_ = 0;                           // followed so far for this ad
    std::vector<std::string> wrapperImpressions_;  // theirs, counted with the ad's own
    core::Picture picture_;
    std::string error_;
};
