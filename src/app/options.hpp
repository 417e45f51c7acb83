#pragma once
#include <optional>
#include <string>

namespace app {

struct Options {
    // ---- For players.
    bool fullscreen = false;
    bool windowed = false;
    bool mute = false;
    bool resetSettings = false;
    bool pauseOnFocusLoss = false;  // forces the pause, whatever the settings say
    std::string assetsDir;
    // ---- For developers and tools.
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
    bool autoplay = false;
    std::string mode;  // car, bike or missions; empty: car
    std::string recordPath;
    std::string replayPath;
    std::string capturePath;
    bool bench = false;
    // Exact window size in points ("WIDTHxHEIGHT"); none: remembered or fitted.
    std::optional<std::pair<int, int>> windowSize;
    bool launchTimes = false;
};

// Parses the command line; on a bad flag prints one message and returns an
// exit code, as it does after --help and --version.
std::optional<int> parseOptions(int argc, char** argv, Options& out);

}  // namespace app
