// The program's contract on the command line: exit codes, one clear message, the report.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace {

struct Result {
    // Stays -1 when the pipe cannot be opened; runGame also gives -1 for a program that did not
    // exit normally, such as one ended by a signal.
    int status = -1;
    std::string output;
};

Result runGame(const std::string& arguments) {
    // popen reads only standard output, so 2>&1 joins the error messages to it. A shell parses the
    // line, so arguments with spaces or shell characters need their own quoting.
    std::string command = std::string(DM_TEST_BINARY_DIR) + "/dead-mile " + arguments + " 2>&1";
    Result result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) result.output.append(buffer.data(), n);
    // Waits for the program to end, so it comes after the output has been read to its end. The
    // value is a wait status, not the exit code: on Linux an exit code of 2 arrives as 512 and has
    // to be unpacked.
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::filesystem::path tempPath(const std::string& name) {
    // The process id keeps test programs running side by side off each other's files; within one
    // process the names must differ.
    return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
}

struct Refusal {
    const char* arguments;
    const char* message;
};

class Refusals : public ::testing::TestWithParam<Refusal> {};

// Runs for the rows of both suites, Cli and BadValues, so a new refusal needs only another row.
TEST_P(Refusals, ExitNonZeroWithOneClearMessage) {
    Result r = runGame(GetParam().arguments);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find(GetParam().message), std::string::npos) << r.output;
}

// The in-memory store keeps these runs from creating a settings file, except in the row that is
// about the store's path itself.
INSTANTIATE_TEST_SUITE_P(Cli, Refusals,
                         ::testing::Values(Refusal{"--frobnicate", "--frobnicate"},
                                           Refusal{"--headless --frames 2 --store :memory: --scene Nowhere",
                                                   "scene \"Nowhere\" is missing or invalid"},
                                           Refusal{"--headless --frames 2 --store /nonexistent/dir/s.db",
                                                   "cannot use the settings store /nonexistent/dir/s.db"},
                                           Refusal{"--headless --frames 2 --store :memory: --replay /nonexistent.txt",
                                                   "cannot replay /nonexistent.txt"},
                                           Refusal{"--headless --frames 2 --store :memory: --replay /tmp",
                                                   "cannot replay /tmp: not a regular file"},
                                           Refusal{"--headless --frames 2 --store :memory: --scene ../build",
                                                   "--scene \"../build\" is not a plain scene name"}));

TEST(Cli, OversizedReplayIsRefusedBeforeItIsRead) {
    auto replay = tempPath("dm-huge-replay.txt");
    // resize_file needs an existing file, so one byte is written first; the temporary stream is
    // closed by the end of the statement.
    std::ofstream(replay).put('\n');
    std::filesystem::resize_file(replay, 200u * 1024 * 1024);  // sparse: nothing is written
    Result r = runGame("--headless --frames 2 --store :memory: --replay " + replay.string());
    std::filesystem::remove(replay);
    // Wants exactly 2, where the refusals above accept any code but 0.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("cannot replay " + replay.string() + ": larger than"), std::string::npos) << r.output;
}

// A bad value: one line naming the flag and what it accepts.
INSTANTIATE_TEST_SUITE_P(
    BadValues, Refusals,
    ::testing::Values(Refusal{"--frames -3", "dead-mile: --frames: expected a whole number of at least 0, got -3"},
                      Refusal{"--seconds soon", "dead-mile: --seconds: expected a number of at least 0, got soon"},
                      Refusal{"--seed 1.5", "dead-mile: --seed: expected a whole number of at least 0, got 1.5"},
                      Refusal{"--window-size 640", "--window-size: expected WIDTHxHEIGHT, each from 1 to 16384"},
                      Refusal{"--window-size 0x900", "--window-size: expected WIDTHxHEIGHT, each from 1 to 16384"},
                      Refusal{"--fullscreen --windowed", "--fullscreen excludes --windowed"},
                      Refusal{"--assets /nonexistent-dm", "--assets: Directory does not exist: /nonexistent-dm"}));

TEST(Cli, ABadValueIsOneLine) {
    Result r = runGame("--frames -3");
    // Exactly one newline: the message is a finished line, with no usage text or second message
    // after it.
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
}

TEST(Cli, VersionAndHelpKeepPlayersApartFromDevelopers) {
    Result version = runGame("--version");
    EXPECT_EQ(version.status, 0);
    // An exact match over both output streams, since runGame joins them: a stray warning would
    // fail it too.
    EXPECT_EQ(version.output, std::string("dead-mile ") + DM_VERSION + "\n");

    Result help = runGame("--help");
    EXPECT_EQ(help.status, 0);
    const size_t players = help.output.find("Playing:"), developers = help.output.find("Developing and testing:");
    ASSERT_NE(players, std::string::npos) << help.output;
    ASSERT_NE(developers, std::string::npos) << help.output;
    for (const char* flag : {"--fullscreen", "--windowed", "--mute", "--reset-settings", "--assets"}) {
        // find() gives the first mention, so a flag must not be named ahead of its own section.
        const size_t at = help.output.find(flag);
        // A flag that is missing gives npos, the largest size_t, and fails the upper bound.
        EXPECT_TRUE(at > players && at < developers) << flag;
    }
    for (const char* flag : {"--headless", "--capture", "--window-size", "--launch-times"})
        EXPECT_GT(help.output.find(flag), developers) << flag;
}

TEST(Cli, ResetSettingsPutsOptionsBackAndKeepsProgress) {
    const auto store = tempPath("dm-reset.db");
    // A run makes the store; a player's edits go in beside what it wrote.
    ASSERT_EQ(runGame("--headless --frames 1 --scene demo --store " + store.string()).status, 0);
    // Needs the sqlite3 command-line tool. The volume of 7 must be back at 100 after the reset,
    // while the 4321 coins must survive it.
    const std::string edit = "sqlite3 " + store.string() +
                             " \"insert or replace into kv values ('options.masterVolume', 'int', 7), "
                             "('TotalCoins', 'int', 4321)\"";
    ASSERT_EQ(std::system(edit.c_str()), 0);
    ASSERT_EQ(runGame("--headless --frames 1 --scene demo --reset-settings --store " + store.string()).status, 0);
    // Returns the first line of the query's output with its newline, which is why the values below
    // end in \n. A key that is not in the store gives an empty string.
    auto read = [&](const char* key) {
        const std::string query = "sqlite3 " + store.string() + " \"select value from kv where key='" + key + "'\"";
        FILE* pipe = popen(query.c_str(), "r");
        char line[64] = {};
        // The empty body is enough: `line` starts zeroed, so a failed read leaves an empty string.
        if (pipe && fgets(line, sizeof line, pipe)) {}
        if (pipe) pclose(pipe);
        return std::string(line);
    };
    EXPECT_EQ(read("options.masterVolume"), "100\n");
    EXPECT_EQ(read("TotalCoins"), "4321\n");
    // SQLite can keep a write-ahead log and a shared-memory file beside the database. remove()
    // just returns false for one that is not there.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(store.string() + suffix);
}

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the store says while it opens, before the log file beside the save
// exists, reaches that file too; a second game on the save plays no run.
TEST(Cli, SaveLinesReachTheLogFileAndASecondGameRefusesToPlay) {
    const auto home = tempPath("dm-home");
    const auto folder = home / "DeadMile" / "dead-mile";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "settings.db") << "not a save";
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string saved = previous ? previous : "";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    const Result first = runGame("--headless --frames 2 --scene demo");
    EXPECT_EQ(first.status, 0) << first.output;
    const std::string logged = readAll(folder / "dead-mile.log");
    EXPECT_NE(logged.find("was damaged"), std::string::npos) << logged;

    // Another game holds the save: this one says so, plays no run and fails.
    const std::string lockPath = (folder / "settings.db.lock").string();
    const int held = ::open(lockPath.c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const Result second = runGame("--headless --frames 2 --scene demo");
    ::close(held);
    previous ? setenv("XDG_DATA_HOME", saved.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(second.status, 2) << second.output;
    EXPECT_NE(second.output.find("plays no run"), std::string::npos) << second.output;
    std::filesystem::remove_all(home);
}

TEST(Cli, HeadlessRunWritesTheReportWithExactlyItsKeys) {
    auto report = tempPath("dm-report.json");
    Result r = runGame("--headless --frames 30 --store :memory: --scene demo --report " + report.string());
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(report);
    // With exceptions switched off, a missing or malformed report gives a discarded value, which
    // the is_object() check below turns into a plain test failure.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    // Removed ahead of the next ASSERT, which would leave the test early and the file behind.
    std::filesystem::remove(report);
    ASSERT_TRUE(j.is_object());
    std::set<std::string> keys;
    // Entries that are objects are left out of the comparison, apart from frame_us, so a further
    // nested object does not fail the test while a further plain value or array does.
    for (auto& [key, value] : j.items())
        if (!value.is_object() || key == "frame_us") keys.insert(key);
    EXPECT_EQ(keys, (std::set<std::string>{"scene", "frames", "game_seconds", "wall_seconds", "frame_us",
                                           "peak_objects", "scenes_loaded", "mode", "first_frames"}));
    EXPECT_EQ(j["mode"], "car");
    EXPECT_EQ(j["frames"], 30);
    EXPECT_EQ(j["scene"], "demo");
    EXPECT_EQ(j["scenes_loaded"], nlohmann::json::array({"demo"}));
    // One scene was loaded, so there is one entry.
    ASSERT_EQ(j["first_frames"].size(), 1u);
    EXPECT_EQ(j["first_frames"][0]["scene"], "demo");
    // 30 frames at 60 a second make 0.5 s of game time.
    EXPECT_NEAR(j["game_seconds"].get<double>(), 0.5, 1e-3);
    for (const char* p : {"p50", "p95", "p99"}) EXPECT_TRUE(j["frame_us"].contains(p));
}

TEST(Cli, ReplayOfARecordingFeedsTheSameEvents) {
    auto script = tempPath("dm-replay.txt");
    auto recording = tempPath("dm-record.txt");
    // Each line holds a frame number, an event and its values. The last event is on frame 7,
    // inside the 10 frames of the run, so all three can be played and recorded.
    std::ofstream(script) << "3 keydown Space\n5 keyup Space\n7 tilt 0.5 0 -1\n";
    Result r = runGame("--headless --frames 10 --store :memory: --scene demo --replay " + script.string() +
                       " --record " + recording.string());
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(recording);
    // The extra parentheses around the first iterator keep the compiler from reading this line as
    // a function declaration.
    std::string recorded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(script);
    std::filesystem::remove(recording);
    // Compared as text, so the frame numbers, the order and the way numbers are written all have
    // to survive: 0.5 must come back as 0.5.
    EXPECT_EQ(recorded, "3 keydown Space\n5 keyup Space\n7 tilt 0.5 0 -1\n");
}

}  // namespace
