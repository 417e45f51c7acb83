#include "ads/analytics.hpp"

#include "ads/ad_types.hpp"
#include "core/platform/log.hpp"

#include <nlohmann/json.hpp>

Analytics::Analytics(core::Http& http, core::Log& log, AnalyticsOptions options)
    : http_(http), log_(log), options_(std::move(options)) {
    if (!options_.collectorUrl.empty())
        queue_ = std::make_unique<core::StoredQueue>(options_.queuePath, options_.queueCapacity, "Analytics", log_);
    wait_ = options_.flushSeconds;
}

void Analytics::record(const std::string& body) {
    if (!queue_) {
        log_.info("Analytics: " + body);
        return;
    }
    queue_->push(body);
}

void Analytics::logEvent(std::string_view name, const std::vector<std::pair<std::string, std::string>>& parameters) {
    nlohmann::json event{{"event", name}};
    for (const auto& [key, value] : parameters) event["parameters"][key] = value;
    // The replace handler swaps invalid UTF-8 for a substitute character; the default handler
    // would throw on it.
    record(event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void Analytics::setUserGender(AnalyticsGender gender) {
    const auto names = enumNames(AnalyticsGender{});
    const auto index = static_cast<size_t>(gender);
    // A negative value becomes a huge size_t and takes the fallback too.
    const std::string_view name = index < names.size() ? names[index] : "Unspecified";
    record(nlohmann::json{{"user", {{"gender", name}}}}.dump());
}

void Analytics::setUserBirthYear(int year) { record(nlohmann::json{{"user", {{"birthYear", year}}}}.dump()); }

void Analytics::update(float unscaledSeconds) {
    if (!queue_) return;
    if (posting_) {
        if (!posting_->done()) return;
        // A failed batch stays in the queue and is read again after retrySeconds.
        retrying_ = !posting_->ok();
        if (retrying_) log_.warning("Analytics: batch not delivered: " + posting_->error());
        else queue_->removeThrough(postingThrough_);
        wait_ = retrying_ ? options_.retrySeconds : options_.flushSeconds;
        posting_.reset();
        sinceFlush_ = 0;
        return;
    }
    sinceFlush_ += unscaledSeconds;
    // A full batch goes at once, unless the collector has just failed.
    if (sinceFlush_ >= wait_ || (!retrying_ && queue_->size() >= options_.batchSize)) post();
}

void Analytics::post() {
    sinceFlush_ = 0;
    const auto events = queue_->oldest(options_.batchSize);
    if (events.empty()) return;
    nlohmann::json batch{{"events", nlohmann::json::array()}};
    for (const auto& e : events) {
        auto parsed = nlohmann::json::parse(e.body, nullptr, false);
        // A row that does not parse is left out, yet its id still falls within the range removed
        // after delivery.
        if (!parsed.is_discarded()) batch["events"].push_back(std::move(parsed));
    }
    // Removal goes by id because events may arrive during the post: if 5 to 24 were sent and 25
    // came meanwhile, 25 stays.
    postingThrough_ = events.back().id;
    posting_ = http_.post(options_.collectorUrl, batch.dump(), "application/json");
}
