/*
 * Times start-up as a chain of phases: each mark charges the time since the previous one, so
 * phases follow without gaps.
 */
#include "app/launch_clock.hpp"

#include <cstdlib>
#include <string_view>

namespace app {

LaunchClock::LaunchClock() : last_(std::chrono::steady_clock::now()) {
    const char* t0 = std::getenv("DM_LAUNCH_T0");
    if (!t0) return;
    const auto launched = std::chrono::system_clock::time_point(std::chrono::nanoseconds(std::atoll(t0)));
    // Taken from the wall clock, because steady-clock readings carry no epoch that a launcher
    // could share.
    phases_.emplace_back("libraries",
                         std::chrono::duration<double, std::milli>(std::chrono::system_clock::now() - launched).count());
}

void LaunchClock::mark(std::string phase) {
    const auto now = std::chrono::steady_clock::now();
    phases_.emplace_back(std::move(phase), std::chrono::duration<double, std::milli>(now - last_).count());
    last_ = now;
}

nlohmann::json LaunchClock::json() const {
    nlohmann::json out = nlohmann::json::object();
    double total = 0;
    for (const auto& [phase, ms] : phases_) {
        out["ms"][phase] = ms;
        total += ms;
    }
    // Notes lie inside marked phases, so adding them to the total would count that time twice.
    for (const auto& [phase, ms] : notes_) out["of_which_ms"][phase] = ms;
    out["total_ms"] = total;
    return out;
}

}  // namespace app
