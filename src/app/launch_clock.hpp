#pragma once
// Start-up phases as they pass, for --launch-times. The time before the game's
// own code runs (loading the shared libraries) is counted from DM_LAUNCH_T0,
// the wall clock in nanoseconds since the epoch that a launcher may set just
// before it starts the program.
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace app {

class LaunchClock {
public:
    LaunchClock();
    // Closes the phase that began at the previous mark.
    void mark(std::string phase);
    // A phase measured elsewhere, inside one of the marked ones.
    void note(std::string phase, double milliseconds) { notes_.emplace_back(std::move(phase), milliseconds); }
    nlohmann::json json() const;

private:
    std::chrono::steady_clock::time_point last_;
    std::vector<std::pair<std::string, double>> phases_, notes_;
};

}  // namespace app
