// "YOUR RUNS" in the real main menu, from a seeded save: opened and closed by
// pointer, keyboard and the back key, the list in either order, scrolled in a
// few rows however many runs there are, and the chart of the latest runs.
#include "flow/menu_world.hpp"

#include "core/objects/world.hpp"
#include "core/render/renderer.hpp"
#include "core/ui/text.hpp"
#include "core/ui/ui_bars.hpp"
#include "core/ui/ui_polyline.hpp"
#include "flow/level_selection2.hpp"
#include "flow/runs_screen.hpp"
#include "support/window_child.hpp"
#include "support/window_picture.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using core::Key;
using flow_test::MenuWorld;

constexpr const char* kMain = "MenuCanvas/MainPanel";
constexpr const char* kRunsButton = "MenuCanvas/MainPanel/Runs";
constexpr const char* kScreen = "RunsPanel";
constexpr const char* kRows = "RunsPanel/Frame/Rows";

// Run i ended i minutes after the first and went (i * 37) % 101 * 10 metres;
// every fourth was on the bike.
void seed(core::SettingsStore& store, int count) {
    for (int i = 0; i < count; ++i) {
        core::RunRow row;
        row.endedAt = 1'800'000'000 + i * 60;
        row.era = i % 4 == 3 ? "bike" : "car";
        row.mode = row.era;
        row.scene = i % 2 ? "cityGameplay" : "GamePlay";
        row.ride = "Ride " + std::to_string(i);
        row.distance = static_cast<float>((i * 37) % 101 * 10);
        row.kills = i;
        row.cashBanked = i * 5;
        row.ending = "crash";
        store.addRun(row);
    }
}

struct Runs : MenuWorld {
    // With a window, the menu is drawn into it from its first frame.
    explicit Runs(int count, core::Window* window = nullptr)
        : MenuWorld([count](core::SettingsStore& store) { seed(store, count); }) {
        if (window) drawing = world().system<core::RenderSystem>().attachWindow(*window);
        EXPECT_TRUE(start("MainMenu"));
    }
    void open() {
        ASSERT_TRUE(tap(kRunsButton));
        ASSERT_TRUE(shown(kScreen)) << "the screen opens";
    }
    // What the rows in view say, top to bottom: their rides, which name each run.
    std::vector<std::string> rides() {
        std::vector<std::string> out;
        core::GameObject* rows = find(kRows);
        if (!rows) return out;
        std::vector<std::pair<float, std::string>> shownRows;
        for (core::Transform* row : rows->transform.children()) {
            if (!row->gameObject().activeInHierarchy()) continue;
            const auto corners = world().system<core::Ui>().screenCorners(row->gameObject());
            core::Transform* ride = row->find("Ride");
            if (corners && ride) shownRows.emplace_back((*corners)[0].y, ride->gameObject().GetComponent<core::Text>()->text);
        }
        std::sort(shownRows.begin(), shownRows.end());
        for (auto& [y, text] : shownRows) out.push_back(text);
        return out;
    }
    bool drawing = false;

    size_t rowObjects() {
        core::GameObject* rows = find(kRows);
        return rows ? rows->transform.childCount() : 0;
    }
    std::string text(const std::string& path) {
        core::GameObject* o = find(path);
        return o ? o->GetComponent<core::Text>()->text : "(none)";
    }
};

TEST(RunsScreen, OpensFromTheMainMenuAndClosesByBackTheBackKeyOrPadB) {
    struct Case {
        const char* how;
        Key key;  // None: the screen's BACK button is tapped
    };
    for (const Case& c : std::vector<Case>{{"back button", Key::None}, {"Escape", Key::Escape}, {"pad B", Key::PadB}}) {
        Runs m(3);
        m.open();
        EXPECT_FALSE(m.shown(kMain)) << c.how << ": the menu hides under the screen";
        if (c.key == Key::None) EXPECT_TRUE(m.tap("RunsPanel/Frame/Back")) << c.how;
        else m.press(c.key);
        EXPECT_FALSE(m.find(kScreen)) << c.how << ": the screen is gone";
        EXPECT_TRUE(m.shown(kMain)) << c.how;
        EXPECT_FALSE(m.quitRequested()) << c.how << ": the key closed the screen, not the game";
        m.press(Key::Escape);
        EXPECT_TRUE(m.quitRequested()) << c.how << ": back on the first panel, the back key leaves as before";
    }
}

TEST(RunsScreen, TheKeyboardReachesTheButtonOpensTheScreenAndTurnsTheOrder) {
    Runs m(60);
    for (Key key : {Key::DownArrow, Key::DownArrow}) m.press(key);
    ASSERT_EQ(m.focused(), "Runs") << "YOUR RUNS lies below the store, beside the credits";
    m.press(Key::RightArrow);
    EXPECT_EQ(m.focused(), "Credits");
    m.press(Key::LeftArrow);
    m.press(Key::Return);
    ASSERT_TRUE(m.shown(kScreen));
    EXPECT_EQ(m.text("RunsPanel/Frame/Count"), "60 RUNS");

    // Newest first: the last run kept leads, and the focus starts on it.
    std::vector<std::string> rides = m.rides();
    ASSERT_GE(rides.size(), 3u);
    EXPECT_EQ(rides[0], "RIDE 59");
    EXPECT_EQ(rides[1], "RIDE 58");

    // Up from the first row reaches the order button; Enter turns it to best first.
    EXPECT_FALSE(m.shown("RunsPanel/Frame/Order/Focus"));
    m.press(Key::UpArrow);
    EXPECT_TRUE(m.shown("RunsPanel/Frame/Order/Focus")) << "the focused button wears the menus' frame";
    m.press(Key::Return);
    EXPECT_EQ(m.text("RunsPanel/Frame/Order/Label"), "SORT: BEST FIRST");
    rides = m.rides();
    // The longest is 1000 m, run 30 ((30 * 37) % 101 == 100); then 970 m, run 19.
    ASSERT_GE(rides.size(), 2u);
    EXPECT_EQ(rides[0], "RIDE 30");
    EXPECT_EQ(rides[1], "RIDE 19");
    EXPECT_EQ(m.text("RunsPanel/Frame/Order/Label"), "SORT: BEST FIRST");
    m.press(Key::Tab);
    EXPECT_EQ(m.text("RunsPanel/Frame/Order/Label"), "SORT: NEWEST FIRST") << "Tab turns it back";
    EXPECT_EQ(m.rides()[0], "RIDE 59");
}

TEST(RunsScreen, TenThousandRunsScrollThroughAFewRowObjects) {
    Runs m(core::SettingsStore::kMaxRuns);
    m.open();
    const std::vector<std::string> first = m.rides();
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first[0], "RIDE 9999");
    const size_t built = m.rowObjects();
    EXPECT_LE(built, first.size() + 2) << "only the rows in view are made";

    // Down past the last row in view scrolls: the rows show older runs.
    const size_t focused = first.size();  // counted from 0, the newest
    for (size_t i = 0; i < focused; ++i) m.press(Key::DownArrow);
    const std::vector<std::string> scrolled = m.rides();
    ASSERT_FALSE(scrolled.empty());
    EXPECT_NE(scrolled[0], first[0]);
    EXPECT_EQ(scrolled.back(), "RIDE " + std::to_string(9999 - (focused + 1))) << "the focused row and the one after show";
    // A page down from there moves five runs on.
    m.press(Key::RightArrow);
    EXPECT_EQ(m.rides().back(), "RIDE " + std::to_string(9999 - (focused + 6)));
    // Down held for a second runs on after the menus' repeat delay.
    m.press(Key::DownArrow, flow_test::kFramesPerSecond);
    const std::string after = m.rides().back();
    EXPECT_LE(std::stoi(after.substr(5)), 9999 - static_cast<int>(focused + 6 + 5)) << after;
    EXPECT_EQ(m.rowObjects(), built) << "scrolling reuses the same rows";
}

TEST(RunsScreen, APointerTurnsTheOrderAndADragScrollsTheList) {
    Runs m(60);
    m.open();
    ASSERT_TRUE(m.tap("RunsPanel/Frame/Order"));
    EXPECT_EQ(m.text("RunsPanel/Frame/Order/Label"), "SORT: BEST FIRST");
    EXPECT_EQ(m.rides()[0], "RIDE 30");

    // A finger put on the list and moved up 300 pixels brings later rows up under it.
    const auto corners = m.world().system<core::Ui>().screenCorners(*m.find(kRows));
    ASSERT_TRUE(corners);
    const core::Vec2 from = ((*corners)[0] + (*corners)[2]) * 0.5f;
    const int64_t f = m.world().time.frameCount + 1;
    m.script.add({f, core::InputEvent::Type::PointerDown, Key::None, from});
    m.script.add({f + 1, core::InputEvent::Type::PointerMove, Key::None, from - core::Vec2(0, 150)});
    m.script.add({f + 2, core::InputEvent::Type::PointerMove, Key::None, from - core::Vec2(0, 300)});
    m.script.add({f + 3, core::InputEvent::Type::PointerUp, Key::None, from - core::Vec2(0, 300)});
    m.world().stepFrames(5);
    const std::vector<std::string> dragged = m.rides();
    ASSERT_FALSE(dragged.empty());
    EXPECT_NE(dragged[0], "RIDE 30");
    EXPECT_NE(dragged[0], "RIDE 19");
    EXPECT_TRUE(m.shown(kScreen)) << "letting go over a row does not close the screen";
}

TEST(RunsScreen, AnEmptyHistorySaysSoInsteadOfAnEmptyTableOrChart) {
    Runs m(0);
    // Opened by Enter: the press that opens it does not also press its BACK.
    for (Key key : {Key::DownArrow, Key::DownArrow, Key::Return}) m.press(key);
    ASSERT_TRUE(m.shown(kScreen));
    EXPECT_TRUE(m.shown("RunsPanel/Frame/Empty"));
    EXPECT_FALSE(m.shown("RunsPanel/Frame/Chart"));
    EXPECT_TRUE(m.rides().empty());
    EXPECT_EQ(m.text("RunsPanel/Frame/Count"), "0 RUNS");
    m.press(Key::Return);
    EXPECT_FALSE(m.find(kScreen)) << "with no rows the focus rests on BACK";
}

TEST(RunsScreen, TheChartDrawsTheLastFiftyRunsInTheirErasColours) {
    Runs m(60);
    m.open();
    EXPECT_FALSE(m.shown("RunsPanel/Frame/Empty"));
    auto* bars = m.find("RunsPanel/Frame/Chart/Plot/Bars")->GetComponent<core::BarGraph>();
    auto* screen = m.find(kScreen)->GetComponent<flow::RunsScreen>();
    ASSERT_EQ(bars->values.size(), 50u);
    // The oldest shown is run 10: 370 % 101 = 67 -> 670 m of the longest, 1000 m.
    EXPECT_FLOAT_EQ(bars->values.front(), 0.67f);
    EXPECT_EQ(bars->barColors[1], screen->bikeColor) << "run 11 was on the bike";
    EXPECT_EQ(bars->barColors[0], screen->carColor);
    EXPECT_EQ(m.find("RunsPanel/Frame/Chart/Plot/Best")->GetComponent<core::Polyline>()->points.size(), 50u);
    EXPECT_EQ(m.text("RunsPanel/Frame/Chart/Longest"), "1,000 M");
}

TEST(RunsScreen, TheRoadsAreNamedAsTheRoadSelectorNamesThem) {
    Runs m(1);
    m.open();
    const std::vector<flow::RoadName>& roads = m.find(kScreen)->GetComponent<flow::RunsScreen>()->roads;
    auto* selector = m.find("MenuCanvas")->GetComponent<levelSelection2>();
    size_t buttons = 0;
    for (core::Transform* button : m.find("MenuCanvas/LevelPanel")->transform.children()) {
        core::Transform* label = button->find("Label");
        if (!label || !button->gameObject().GetComponent<core::Button>()) continue;
        levelSelection2::levelName.clear();
        selector->OnButtonClick(button->gameObject().name);
        if (levelSelection2::levelName.empty()) continue;  // the way back
        ++buttons;
        EXPECT_EQ(flow::roadName(roads, levelSelection2::levelName), label->gameObject().GetComponent<core::Text>()->text)
            << button->gameObject().name;
    }
    EXPECT_EQ(buttons, 5u);
}

// Pictures of 60 runs for a look (left in the build folder), at the window
// shapes players use and at the largest interface size: the chart's bars of
// both eras and the rows' gold distances are drawn.
TEST(RunsScreen, InAWindowSixtyRunsShowTheirChartAndRowsAtEveryShape) {
    struct Shape {
        int width, height;
        float uiScale;
    };
    for (const Shape& shape : std::vector<Shape>{{576, 1024, 1}, {1080, 1920, 1}, {1366, 768, 1}, {576, 1024, 1.5f}}) {
        const std::string name = fmt::format("runs-{}x{}-{}.png", shape.width, shape.height, int(shape.uiScale * 100));
        testing_support::inChildWithWindow([&](core::Window& window) -> std::string {
            window.resize(shape.width, shape.height, false);
            Runs m(60, &window);
            if (!m.drawing) return "no GL renderer";
            m.world().system<core::Ui>().uiScale = shape.uiScale;
            m.open();
            m.world().stepFrames(3);
            const core::Picture picture = testing_support::captureWindow(m.world(), std::string(DM_TEST_BINARY_DIR) + "/" + name);
            if (picture.width != shape.width || picture.height != shape.height)
                return fmt::format("{}: the picture is {}x{}", name, picture.width, picture.height);
            int gold = 0, teal = 0;
            for (size_t i = 0; i + 3 < picture.pixels.size(); i += 4) {
                const uint8_t* p = &picture.pixels[i];
                if (p[0] > 220 && p[1] > 160 && p[1] < 210 && p[2] < 110) ++gold;
                if (p[0] < 120 && p[1] > 160 && p[2] > 180) ++teal;
            }
            const int area = shape.width * shape.height;
            if (gold < area / 400) return fmt::format("{}: few gold pixels ({}): no car bars or distances", name, gold);
            if (teal < area / 2000) return fmt::format("{}: few teal pixels ({}): no bike bars", name, teal);
            return {};
        });
    }
}

}  // namespace
