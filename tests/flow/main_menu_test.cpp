// The real "MainMenu" scene: the main panel, credits, the environment and
// steering choices, the back key and the loading panel.
#include "flow/menu_world.hpp"

#include "core/objects/world.hpp"
#include "core/ui/ui_image.hpp"
#include "flow/level_selection2.hpp"
#include "flow/loading.hpp"
#include "flow/main_menu2.hpp"
#include "persistence/keys.hpp"

#include <optional>
#include <vector>

namespace {

using flow_test::MenuWorld;

// Object paths of the panels. The tests append "/" and a child's name to reach a button, so
// renaming an object in the scene means changing it here too. The equipment and store panels hang
// under the Garage root, not under MenuCanvas.
constexpr const char* kMain = "MenuCanvas/MainPanel";
constexpr const char* kCredits = "MenuCanvas/CreditsPanel";
constexpr const char* kLevels = "MenuCanvas/LevelPanel";
constexpr const char* kControls = "MenuCanvas/ControlPanel";
constexpr const char* kLoading = "MenuCanvas/LoadingPanel";
constexpr const char* kBackKey = "MenuCanvas/BackKey";
constexpr const char* kEquipment = "Garage/GarageCanvas/EquipmentPanel";
constexpr const char* kStore = "Garage/GarageCanvas/StorePanel";

// A MenuWorld already standing on the main menu. The template constructor hands its callable to
// MenuWorld, which lets a test seed the store before the scene starts; the default constructor
// delegates to it with a callable that does nothing.
struct Menu : MenuWorld {
    template <class Prepare>
    explicit Menu(Prepare prepare) : MenuWorld(prepare) {
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and gtest
        // does not allow that in a constructor. A failed start is reported and the test runs on.
        EXPECT_TRUE(start("MainMenu"));
    }
    Menu() : Menu([](core::SettingsStore&) {}) {}
    // A failed ASSERT leaves only this helper, not the test that called it, so a missing button
    // may be followed by further failures. The first one names the path.
    void click(const std::string& path) {
        ASSERT_TRUE(tap(path)) << path << " is not on screen";
    }
    // The environment panel, reached the way a player does.
    void openLevels() {
        click(std::string(kMain) + "/Play");
        click(std::string(kEquipment) + "/ControlSelectionMenu");
    }
};

TEST(MainMenu, EveryButtonOfTheMainPanel) {
    struct Case {
        const char* button;
        const char* opens;  // null: the main panel stays
        bool quits = false;
        bool opensMakerPage = false;
    };
    for (const Case& c : std::vector<Case>{{"Play", kEquipment},
                                           {"Store", kStore},
                                           {"Credits", kCredits},
                                           {"Runs", "RunsPanel"},
                                           {"Exit", nullptr, true},
                                           {"More", nullptr, false, true},
                                           {"Review", nullptr, false, true}}) {
        Menu m;
        m.click(std::string(kMain) + "/" + c.button);
        EXPECT_EQ(m.shown(kMain), c.opens == nullptr) << c.button;
        if (c.opens) {
            EXPECT_TRUE(m.shown(c.opens)) << c.button;
            EXPECT_TRUE(m.shown(kBackKey)) << c.button << ": off the first panel the back key steps back";
        }
        EXPECT_EQ(m.quitRequested(), c.quits) << c.button;
        auto& device = m.world().system<core::Device>();
        const std::vector<std::string> page{device.settings().get("makerStorePageUrl")};
        EXPECT_EQ(device.openedUrls(), c.opensMakerPage ? page : std::vector<std::string>{}) << c.button;
    }
}

// The names go straight to the handler, past the real buttons, to try what no button sends: wrong
// case, a trailing space or newline, an empty string and an unknown word.
TEST(MainMenu, NamesAreComparedExactly) {
    Menu m;
    auto* menu = m.find("MenuCanvas")->GetComponent<MainMenu2>();
    for (const char* name : {"play", "Play ", "", "Shop", "Credits\n"}) menu->OnButtunClick(name);
    // One frame passes before the checks, so an effect that only shows on the next step would be
    // seen as well.
    m.world().step();
    EXPECT_TRUE(m.shown(kMain));
    EXPECT_FALSE(m.shown(kCredits) || m.shown(kEquipment) || m.shown(kStore) || m.quitRequested());
}

TEST(MainMenu, CreditsBackAndTheBackKeyReturnToTheMainPanel) {
    Menu m;
    m.click(std::string(kMain) + "/Credits");
    m.click(std::string(kCredits) + "/Back");
    EXPECT_TRUE(m.shown(kMain));
    EXPECT_FALSE(m.shown(kCredits));

    m.click(std::string(kMain) + "/Credits");
    m.press(core::Key::Escape);
    EXPECT_TRUE(m.shown(kMain));
    EXPECT_FALSE(m.shown(kCredits));
    EXPECT_FALSE(m.shown(kBackKey));
    EXPECT_FALSE(m.quitRequested());
    // The same kind of key has two meanings: Escape on the credits stepped back, and this press,
    // now on the main panel, quits. The checks above must come first, as they show that the first
    // press did not quit.
    m.press(core::Key::PadB);
    EXPECT_TRUE(m.quitRequested()) << "the back key on the first panel leaves the game";
}

TEST(MainMenu, TheKeyboardReachesEveryButtonOfThePanel) {
    Menu m;
    EXPECT_EQ(m.focused(), "Play");
    std::vector<std::string> seen{m.focused()};
    for (core::Key key : {core::Key::DownArrow, core::Key::DownArrow, core::Key::RightArrow, core::Key::DownArrow,
                          core::Key::LeftArrow, core::Key::DownArrow, core::Key::RightArrow}) {
        m.press(key);
        seen.push_back(m.focused());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Play", "Store", "Runs", "Credits", "Review", "More", "Settings", "Exit"}));
    m.press(core::Key::UpArrow);
    m.press(core::Key::UpArrow);
    m.press(core::Key::Return);
    EXPECT_TRUE(m.shown(kCredits)) << "Enter presses the focused button";
    EXPECT_EQ(m.focused(), "Back") << "the new panel's button takes the focus";
}

// Pairs a button of the environment panel with the scene it stands for. The choice test and the
// loading test share the table, so what is recorded and what is loaded are held to the same names.
struct EnvironmentCase {
    const char* button;
    const char* scene;
};
// The letter case of the scene names is uneven and is compared exactly, so it must be kept as
// written.
constexpr EnvironmentCase kEnvironments[] = {{"Level1", "GamePlay"},
                                             {"Level2", "cityGameplay"},
                                             {"Level3", "NightGameplay"},
                                             {"Level4", "highWayGameplay"},
                                             {"Level5", "UrbanGameplay"}};

TEST(EnvironmentChoice, EachButtonRecordsItsSceneAndOpensTheSteeringChoice) {
    for (const EnvironmentCase& c : kEnvironments) {
        Menu m;
        m.openLevels();
        EXPECT_TRUE(m.shown(kLevels));
        m.world().stepSeconds(1.5);  // the buttons slide in
        m.click(std::string(kLevels) + "/" + c.button);
        // levelName is reached through the class, not an object, so this reads the choice without
        // looking up the component that recorded it.
        EXPECT_EQ(levelSelection2::levelName, c.scene);
        EXPECT_TRUE(m.shown(kControls));
        EXPECT_FALSE(m.shown(kLevels));
    }
}

TEST(EnvironmentChoice, TheBackKeyAndTheCornerButtonStepBackToTheEquipmentPanel) {
    for (bool byKey : {true, false}) {
        Menu m;
        m.openLevels();
        if (byKey) m.press(core::Key::Escape);
        else m.click(std::string(kLevels) + "/BackCorner");
        EXPECT_TRUE(m.shown(kEquipment)) << byKey;
        EXPECT_FALSE(m.shown(kLevels)) << byKey;
    }
}

// Picking a layout does two things at once: it stores the number, 1 for tilt and 2 for buttons,
// and swaps the steering panel for the loading panel, which also hides the coin display.
TEST(SteeringChoice, EachLayoutIsStoredAndTheLoadingPanelTakesOver) {
    struct Case {
        const char* button;
        int stored;
    };
    for (const Case& c : std::vector<Case>{{"TiltLayout", 1}, {"ButtonLayout", 2}}) {
        Menu m;
        m.openLevels();
        m.world().stepSeconds(1.5);
        m.click(std::string(kLevels) + "/Level2");
        m.click(std::string(kControls) + "/" + c.button);
        EXPECT_EQ(keys::getInt(m.store(), keys::Control), c.stored);
        EXPECT_TRUE(m.shown(kLoading));
        EXPECT_FALSE(m.shown(kControls));
        EXPECT_FALSE(m.shown("CoinDisplay"));
    }
}

// The store starts at 2, which differs both from the 0 of an unset key and from the 1 of
// TiltLayout, so a reset on the way back would show.
TEST(SteeringChoice, BackReturnsToTheEquipmentPanelAndLeavesTheLayout) {
    Menu m([](core::SettingsStore& s) { keys::setInt(s, keys::Control, 2); });
    m.openLevels();
    m.world().stepSeconds(1.5);
    m.click(std::string(kLevels) + "/Level1");
    m.click(std::string(kControls) + "/Back");
    EXPECT_TRUE(m.shown(kEquipment));
    EXPECT_FALSE(m.shown(kControls));
    EXPECT_EQ(keys::getInt(m.store(), keys::Control), 2);
}

// Drives the menu to the loading panel and returns the scene that follows it,
// with the fill of the bar sampled every frame until then.
std::string runLoading(Menu& m, const char* environment, std::vector<float>& fills, double& seconds) {
    m.openLevels();
    m.world().stepSeconds(1.5);
    if (environment) {
        m.click(std::string(kLevels) + "/" + environment);
    } else {
        // Without an environment the panels are swapped by hand, which reaches the steering choice
        // with no level button pressed and so no scene recorded.
        m.find(kLevels)->SetActive(false);
        m.find(kControls)->SetActive(true);
        m.world().step();
    }
    m.click(std::string(kControls) + "/TiltLayout");
    // The clock starts after the layout click, so the time spent in the earlier panels is not
    // counted.
    const double start = m.world().time.time;
    auto* bar = m.find(std::string(kLoading) + "/Bar/Fill")->GetComponent<core::Image>();
    m.stepUntil(10, [&] {
        // The bar belongs to the menu scene, so the scene is checked before the bar is read; once
        // the switch has happened no further fill is sampled.
        if (m.world().activeScene().name != "MainMenu") return true;
        fills.push_back(bar->fillAmount);
        return false;
    });
    // If ten seconds pass without a switch, the name returned is still "MainMenu", and the
    // caller's comparison with the expected scene fails.
    seconds = m.world().time.time - start;
    return m.world().activeScene().name;
}

TEST(Loading, TheChosenEnvironmentIsTheSceneThatLoads) {
    for (const EnvironmentCase& c : kEnvironments) {
        Menu m;
        std::vector<float> fills;
        double seconds = 0;
        EXPECT_EQ(runLoading(m, c.button, fills, seconds), c.scene);
    }
    // The loop above ended by choosing UrbanGameplay, so expecting GamePlay here also shows that a
    // new menu does not inherit an earlier choice.
    Menu none;
    std::vector<float> fills;
    double seconds = 0;
    EXPECT_EQ(runLoading(none, nullptr, fills, seconds), "GamePlay") << "no choice this run: the panel's own scene";
}

// The fills hold one sample a frame, so an index divided by kFramesPerSecond is the time in
// seconds since the layout click.
TEST(Loading, AFastLoadCreepsOnceThenFillsForFiveSecondsBeforeTheSwitch) {
    Menu m;
    std::vector<float> fills;
    double seconds = 0;
    ASSERT_EQ(runLoading(m, "Level4", fills, seconds), "highWayGameplay");
    // The load is done long before the first check ends: 1 s creep to what it
    // read at the start, 0.5 s to the next check, then the 5 s fill.
    EXPECT_NEAR(seconds, 6.5, 3.0 / flow_test::kFramesPerSecond);
    ASSERT_FALSE(fills.empty());
    // The bar may pause but never run backwards. ASSERT stops at the first drop, so one fault does
    // not report once for each later frame.
    for (size_t i = 1; i < fills.size(); ++i) ASSERT_GE(fills[i], fills[i - 1]) << "frame " << i;
    const size_t fillStart = static_cast<size_t>(1.5 * flow_test::kFramesPerSecond);
    // Guards the indexing below: there must be samples for more than four seconds of the fill
    // before the one at two seconds is read.
    ASSERT_GT(fills.size(), fillStart + 4 * flow_test::kFramesPerSecond);
    // Two seconds into a five-second fill gives 2 / 5 = 0.4.
    EXPECT_NEAR(fills[fillStart + 2 * flow_test::kFramesPerSecond], 0.4f, 0.02f) << "linear over 5 s";
    // Read four samples before the last: a bar that reached 1 early and then waited for the switch
    // would fail here.
    EXPECT_LT(fills[fills.size() - 5], 1.0f) << "no switch before the bar is full";
}

// The layout click must check the scene before it changes anything: the panel, the stored layout
// and the loading panel are all expected as they were.
TEST(Loading, AChoiceThatCannotLoadLeavesTheSteeringPanelUpWithOneLogLine) {
    Menu m([](core::SettingsStore& s) { keys::setInt(s, keys::Control, 2); });
    m.openLevels();
    m.world().stepSeconds(1.5);
    m.click(std::string(kLevels) + "/Level3");
    // A real button is clicked first to reach the steering panel in the normal way, and only then
    // is the recorded name replaced by one that matches no scene.
    levelSelection2::levelName = "NoSuchScene";
    // Clearing the captured log here limits the count below to lines written from the layout click
    // on.
    m.tw.capture->lines.clear();
    m.click(std::string(kControls) + "/TiltLayout");
    // A further second of frames gives a message repeated every frame the chance to appear, which
    // makes the count of one meaningful.
    m.world().stepSeconds(1);
    EXPECT_TRUE(m.shown(kControls));
    EXPECT_FALSE(m.shown(kLoading));
    // TiltLayout would have stored 1, so the 2 still there shows that the failed choice wrote
    // nothing.
    EXPECT_EQ(keys::getInt(m.store(), keys::Control), 2) << "nothing was chosen";
    EXPECT_EQ(m.tw.capture->count("NoSuchScene"), 1u);
}

}  // namespace
