#pragma once
// The analytics service the kit reports to: custom events and the user's
// gender and birth year. With a collector address the events are queued and
// posted in batches as JSON; without one they are only logged.
#include "ads/ad_types.hpp"
#include "core/store/stored_queue.hpp"
#include "core/net/http.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>


class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void logEvent(std::string_view name,
                          const std::vector<std::pair<std::string, std::string>>& parameters = {}) = 0;
    virtual void setUserGender(AnalyticsGender gender) = 0;
    virtual void setUserBirthYear(int year) = 0;
    virtual void update(float /*unscaledSeconds*/) {}
};

struct AnalyticsOptions {
    std::string collectorUrl;           // empty: only log
    std::string queuePath = ":memory:";
    size_t queueCapacity = 500;
    size_t batchSize = 20;
    float flushSeconds = 30;   // a partial batch waits this long
    float retrySeconds = 60;   // after a failed post
};

class Analytics final : public AnalyticsService {
public:
    Analytics(core::Http& http, core::Log& log, AnalyticsOptions options);

    void logEvent(std::string_view name, const std::vector<std::pair<std::string, std::string>>& parameters) override;
    void setUserGender(AnalyticsGender gender) override;
    void setUserBirthYear(int year) override;
    void update(float unscaledSeconds) override;

    size_t queued() const { return queue_ ? queue_->size() : 0; }

private:
    void record(const std::string& body);
    void post();

    core::Http& http_;
    core::Log& log_;
    AnalyticsOptions options_;
    std::unique_ptr<core::StoredQueue> queue_;
    std::shared_ptr<core::HttpRequest> posting_;
    int64_t postingThrough_ = 0;
    float sinceFlush_ = 0;
    float wait_ = 0;
    bool retrying_ = false;
};
