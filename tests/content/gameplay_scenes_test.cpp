// The five gameplay scenes as a player gets them: the built game runs each one,
// headless for a stretch of play and in a window for a picture.
#include "core/net/image.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::array<std::string, 5> kScenes{"GamePlay", "highWayGameplay", "cityGameplay", "NightGameplay", "UrbanGameplay"};

struct Result {
    int status = -1;
    std::string output;
};

Result runGame(const std::string& arguments) {
    const std::string command = std::string(DM_TEST_BINARY_DIR) + "/dead-mile " + arguments + " 2>&1";
    Result result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) result.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::filesystem::path tempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
}

std::vector<std::string> errorLines(const std::string& output) {
    std::vector<std::string> errors;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("error: ", 0) == 0) errors.push_back(line);
    return errors;
}

// ---- Headless play ------------------------------------------------------------------

class HeadlessPlay : public ::testing::TestWithParam<std::string> {};

// Twenty seconds cover the intro, the start of the run and the first waves:
// cars and both kinds of zombie come, and nothing in the data is refused.
TEST_P(HeadlessPlay, TwentySecondsRunWithoutAnErrorAndSpawnEverything) {
    const std::string scene = GetParam();
    const auto report = tempPath("dm-content-" + scene + ".json");
    const Result r = runGame("--headless --scene " + scene + " --seconds 20 --store :memory: --report " + report.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(errorLines(r.output).empty()) << r.output;

    std::ifstream in(report);
    ASSERT_TRUE(in) << "no report at " << report;
    const nlohmann::json j = nlohmann::json::parse(in);
    std::filesystem::remove(report);
    EXPECT_EQ(j["scene"], scene);
    const nlohmann::json& run = j["run"];
    EXPECT_GT(run["inGameDistance"].get<int>(), 10) << "the run started and its distance counts";
    EXPECT_GT(run["spawned"]["enemy_cars"].get<int>(), 0);
    EXPECT_GT(run["spawned"]["smart_zombies"].get<int>(), 0);
    EXPECT_GT(run["spawned"]["normal_zombies"].get<int>(), 0);
    EXPECT_GT(run["clings"].get<int>(), 0) << "side zombies reach the vehicle when nobody steers";
    EXPECT_LT(run["health"].get<float>(), 1.0f) << "a clinging zombie drains the driver";
}

INSTANTIATE_TEST_SUITE_P(Content, HeadlessPlay, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return info.param; });

// Left alone, the zombies on the left side end the run within the minute; the
// left guns (keys 1 and 2, as the fire buttons) shoot them off and it goes on.
TEST(HeadlessShooting, FiringTheLeftGunsKeepsTheDriverAlive) {
    const auto script = tempPath("dm-content-guns.txt");
    {
        std::ofstream out(script);
        // A recording's frames run forward.
        for (int frame = 600; frame < 2400; frame += 12)
            out << frame << " keydown 1\n" << frame << " keydown 2\n" << frame + 2 << " keyup 1\n" << frame + 2 << " keyup 2\n";
    }
    const auto report = tempPath("dm-content-guns.json");
    const Result r = runGame("--headless --scene highWayGameplay --seconds 40 --store :memory: --replay " + script.string() +
                             " --report " + report.string());
    std::filesystem::remove(script);
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(report);
    ASSERT_TRUE(in) << "no report at " << report;
    const nlohmann::json run = nlohmann::json::parse(in)["run"];
    std::filesystem::remove(report);
    EXPECT_GT(run["kills"]["bullet"].get<int>(), 0);
    EXPECT_FALSE(run["isgameOver"].get<bool>());
    EXPECT_GT(run["health"].get<float>(), 0.5f);
}

// ---- Window pictures ----------------------------------------------------------------

struct Frame {
    core::Picture picture;
    std::string problem;  // empty when the picture was taken and read
};

Frame capture(const std::string& scene) {
    Frame frame;
    const auto out = tempPath("dm-content-" + scene + ".png");
    std::filesystem::remove(out);
    // Mesa and D-Bus keep a few allocations past exit; not ours to check here.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(DM_TEST_BINARY_DIR) + "/dead-mile --scene " +
                                scene + " --seconds 4 --store :memory: --capture " + out.string() + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        frame.problem = "the game failed: " + command;
        return frame;
    }
    std::ifstream file(out, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove(out);
    std::string error;
    if (!core::decodeImage(bytes, frame.picture, error)) frame.problem = "unreadable picture: " + error;
    return frame;
}

double luma(const core::Picture& p, size_t i) {
    return 0.3 * p.pixels[i * 4] + 0.59 * p.pixels[i * 4 + 1] + 0.11 * p.pixels[i * 4 + 2];
}

double lumaVariance(const core::Picture& p) {
    const size_t n = p.pixels.size() / 4;
    double sum = 0, squares = 0;
    for (size_t i = 0; i < n; ++i) {
        const double l = luma(p, i);
        sum += l;
        squares += l * l;
    }
    const double mean = sum / double(n);
    return squares / double(n) - mean * mean;
}

// Mean absolute difference per colour channel, 0 … 255.
double meanDifference(const core::Picture& a, const core::Picture& b) {
    double total = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        if (i % 4 == 3) continue;
        total += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    }
    return total / (double(a.pixels.size()) * 3 / 4);
}

// The environments share the vehicle and the HUD; their sky, ground, light and
// scenery must still tell them apart at a glance.
TEST(WindowPictures, EveryEnvironmentShowsAFrameOfItsOwn) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (scripts/test runs the tests under xvfb-run)";
    std::vector<std::future<Frame>> pending;
    for (const std::string& scene : kScenes) pending.push_back(std::async(std::launch::async, capture, scene));
    std::vector<Frame> frames;
    for (auto& f : pending) frames.push_back(f.get());

    for (size_t i = 0; i < kScenes.size(); ++i) {
        SCOPED_TRACE(kScenes[i]);
        ASSERT_TRUE(frames[i].problem.empty()) << frames[i].problem;
        ASSERT_EQ(frames[i].picture.width, frames[0].picture.width);
        ASSERT_EQ(frames[i].picture.height, frames[0].picture.height);
        EXPECT_GT(lumaVariance(frames[i].picture), 300.0) << "a blank or nearly single-colour frame";
    }
    for (size_t i = 0; i < kScenes.size(); ++i)
        for (size_t j = i + 1; j < kScenes.size(); ++j)
            EXPECT_GT(meanDifference(frames[i].picture, frames[j].picture), 12.0)
                << kScenes[i] << " and " << kScenes[j] << " look alike";
}

}  // namespace
