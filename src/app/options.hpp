#pragma once
#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::string scene;
    unsigned long long seed = 1;
    std::string storePath;
    std::string settingsPath;
    bool dev = false;
    bool checkAssets = false;
    std::string reportPath;
    bool fullscreen = false;
    bool pauseOnFocusLoss = false;
    bool autoplay = false;
    std::string mode;  // car, bike or missions; empty: car
    std::string recordPath;
    std::string replayPath;
    std::string capturePath;
    bool bench = false;
};

// Parses the command line; on a bad flag prints one message and returns an exit code.
std::optional<int> parseOptions(int argc, char** argv, Options& out);

}  // namespace app
