#include "app/options.hpp"

#include <CLI/CLI.hpp>

namespace app {

std::optional<int> parseOptions(int argc, char** argv, Options& out) {
    CLI::App cli{"Dead Mile: drive the endless road, shoot the zombies off your car."};
    cli.add_flag("--headless", out.headless, "Run without a window (fixed clock, silent audio)");
    cli.add_option("--frames", out.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--seconds", out.seconds, "Stop after S seconds of game time")->check(CLI::NonNegativeNumber);
    cli.add_option("--scene", out.scene, "Start in this scene instead of the first one");
    cli.add_option("--seed", out.seed, "Seed of the random generator");
    cli.add_option("--store", out.storePath, "Settings store file (':memory:' for a throwaway run)");
    cli.add_option("--settings", out.settingsPath, "Settings file overriding assets/settings.json");
    cli.add_flag("--dev", out.dev, "Development build: developer shortcuts are live");
    cli.add_flag("--check-assets", out.checkAssets, "Load every scene and template, report errors and exit");
    cli.add_option("--report", out.reportPath, "Write a JSON report of the run at exit");
    cli.add_flag("--fullscreen", out.fullscreen, "Start in fullscreen (F11 toggles)");
    cli.add_flag("--pause-on-focus-loss", out.pauseOnFocusLoss, "Stop the game while its window is in the background");
    cli.add_flag("--autoplay", out.autoplay, "Let the built-in driver play");
    cli.add_option("--mode", out.mode, "Play the scene as the car run, the bike run or the missions")
        ->check(CLI::IsMember({"car", "bike", "missions"}));
    cli.add_option("--record", out.recordPath, "Write every input event with its frame to FILE");
    cli.add_option("--replay", out.replayPath, "Feed the input events of FILE back");
    cli.add_option("--capture", out.capturePath, "Write a PNG of the last frame at exit");
    cli.add_flag("--bench", out.bench, "Print frame-time percentiles as JSON at exit");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    return std::nullopt;
}

}  // namespace app
