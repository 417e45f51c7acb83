/*
 * Turns the command line into Options by binding each flag to a field of the caller's struct, so a
 * field whose flag is absent keeps its default. Values are checked while parsing, by validators or
 * by the --window-size callback, and a refusal travels as a CLI::ParseError to the single catch at
 * the end. There it is printed and becomes an exit code; no value at all means the run goes on.
 */
#include "app/options.hpp"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace app {

namespace {

constexpr const char* kPlayer = "Playing";
constexpr const char* kDeveloper = "Developing and testing";
constexpr int kLargestWindow = 16384;

// One line: the flag, what it accepts, and what it got.
std::string oneLine(const CLI::App*, const CLI::Error& e) {
    std::string text = e.what();
    // The library's text may span several lines; joining them keeps the error to one.
    std::replace(text.begin(), text.end(), '\n', ' ');
    return "dead-mile: " + text + " (see --help)\n";
}

// "WIDTHxHEIGHT", each 1 to kLargestWindow.
std::string parseWindowSize(const std::string& text, std::optional<std::pair<int, int>>& out) {
    // The result is the complaint, empty on success; out is written only when both numbers pass.
    const std::string range = fmt::format("expected WIDTHxHEIGHT, each from 1 to {}", kLargestWindow);
    const size_t x = text.find('x');
    if (x == std::string::npos) return range;
    int w = 0, h = 0;
    const char* end = text.data() + text.size();
    auto [wEnd, wError] = std::from_chars(text.data(), text.data() + x, w);
    auto [hEnd, hError] = std::from_chars(text.data() + x + 1, end, h);
    // Each number must use up its whole side of the first x. "1280x720" gives 1280 and 720;
    // "1280x720x2" stops at the second x, and "x720" has no digits on the left, so both are
    // refused.
    if (wError != std::errc{} || hError != std::errc{} || wEnd != text.data() + x || hEnd != end) return range;
    // from_chars takes a minus sign, so "-5x720" gets this far and fails here, while a number too
    // large for int has already failed above.
    if (w < 1 || h < 1 || w > kLargestWindow || h > kLargestWindow) return range;
    out = std::pair{w, h};
    return {};
}

// A number of at least 0; the message says what was expected and what came.
CLI::Validator atLeastZero(bool whole) {
    return CLI::Validator(
        [whole](std::string& text) -> std::string {
            double value = 0;
            const char* end = text.data() + text.size();
            auto [stop, error] = std::from_chars(text.data(), end, value);
            // A trailing unit as in "5s" leaves stop short of end, and NaN fails the comparison
            // with 0. For a whole number 2.0 passes and 2.5 does not.
            const bool ok = error == std::errc{} && stop == end && value >= 0 && (!whole || value == std::floor(value));
            if (ok) return {};
            return fmt::format("expected {} of at least 0, got {}", whole ? "a whole number" : "a number", text);
        },
        whole ? "N>=0" : "S>=0");
}

}  // namespace

std::optional<int> parseOptions(int argc, char** argv, Options& out) {
    CLI::App cli{"Dead Mile: drive the endless road, shoot the zombies off your car."};
    cli.failure_message(oneLine);
    cli.set_version_flag("--version", std::string("dead-mile ") + DM_VERSION, "Print the game's version and exit");

    cli.add_flag("--fullscreen", out.fullscreen, "Start in fullscreen (F11 toggles)")->group(kPlayer);
    // The exclusion looks --fullscreen up by name, so that flag has to be added first. Giving both
    // is a parse error.
    cli.add_flag("--windowed", out.windowed, "Start in a window, whatever the settings say")
        ->group(kPlayer)
        ->excludes("--fullscreen");
    cli.add_flag("--mute", out.mute, "Start with the sound off")->group(kPlayer);
    cli.add_flag("--reset-settings", out.resetSettings,
                 "Put every option (volumes, controls, display) back to its default; progress is kept")
        ->group(kPlayer);
    cli.add_flag("--pause-on-focus-loss", out.pauseOnFocusLoss,
                 "Pause while the window is in the background, whatever the settings say")
        ->group(kPlayer);
    cli.add_option("--assets", out.assetsDir, "Read the game's data from DIR instead of the installed folder")
        ->group(kPlayer)
        ->check(CLI::ExistingDirectory);

    cli.add_flag("--headless", out.headless, "Run without a window (fixed clock, silent audio)")->group(kDeveloper);
    // Zero is accepted: runLoop tests the limit before it steps, so its loop then ends at once.
    cli.add_option("--frames", out.frames, "Stop after N frames")->check(atLeastZero(true))->group(kDeveloper);
    cli.add_option("--seconds", out.seconds, "Stop after S seconds of game time")
        ->check(atLeastZero(false))
        ->group(kDeveloper);
    // Any text passes here; startScene checks the name later, once the world exists.
    cli.add_option("--scene", out.scene, "Start in this scene instead of the first one")->group(kDeveloper);
    cli.add_option("--seed", out.seed, "Seed of the random generator")->check(atLeastZero(true))->group(kDeveloper);
    cli.add_option("--store", out.storePath, "Settings store file (':memory:' for a throwaway run)")->group(kDeveloper);
    cli.add_option("--settings", out.settingsPath, "Settings file overriding assets/settings.json")->group(kDeveloper);
    // A build with DM_DEV_BUILD defined counts as a development build even without this flag.
    cli.add_flag("--dev", out.dev, "Development build: developer shortcuts are live")->group(kDeveloper);
    cli.add_flag("--check-assets", out.checkAssets, "Load every scene and template, report errors and exit")
        ->group(kDeveloper);
    cli.add_option("--report", out.reportPath, "Write a JSON report of the run at exit")->group(kDeveloper);
    // Parsing accepts this together with --replay; attachInputSources refuses the pair, since both
    // would drive the input.
    cli.add_flag("--autoplay", out.autoplay, "Let the built-in driver play")->group(kDeveloper);
    cli.add_option("--mode", out.mode, "Play the scene as the car run, the bike run or the missions")
        ->check(CLI::IsMember({"car", "bike", "missions"}))
        ->group(kDeveloper);
    cli.add_option("--record", out.recordPath, "Write every input event with its frame to FILE")->group(kDeveloper);
    cli.add_option("--replay", out.replayPath, "Feed the input events of FILE back")->group(kDeveloper);
    cli.add_option("--capture", out.capturePath, "Write a PNG of the last frame at exit")->group(kDeveloper);
    cli.add_flag("--bench", out.bench, "Print frame-time percentiles as JSON at exit")->group(kDeveloper);
    cli.add_option_function<std::string>(
           "--window-size",
           [&out](const std::string& text) {
               // The callback runs inside cli.parse, so this throw reaches the same catch as the
               // library's own errors.
               if (std::string why = parseWindowSize(text, out.windowSize); !why.empty())
                   throw CLI::ValidationError("--window-size", why + ", got " + text);
           },
           "Open the window at exactly WIDTHxHEIGHT points")
        ->group(kDeveloper);
    cli.add_flag("--launch-times", out.launchTimes, "Print the time each start-up phase took, as JSON")
        ->group(kDeveloper);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Prints the help, the version or the one-line error. The code is 0 for --help and
        // --version, so the caller must test whether the optional holds a value, not whether the
        // value is nonzero.
        return cli.exit(e);
    }
    return std::nullopt;
}

}  // namespace app
