#include "hud/ingame_ui_control.hpp"

#include "core/engine/device.hpp"
#include "hud/hud_buttons.hpp"
#include "hud/round_half_even.hpp"
#include "hud_scene.hpp"
#include "persistence/keys.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using hud_test::HudScene;

// Gives the index of the one muzzle that is lit. None lit and several lit both come back as
// nullopt, so comparing with an index also fails when a second gun flashes along with the right
// one.
std::optional<size_t> flashingMuzzle(const HudScene& s) {
    std::optional<size_t> lit;
    for (size_t i = 0; i < s.muzzles.size(); ++i)
        if (s.muzzles[i]->emissionEnabled) {
            if (lit) return std::nullopt;  // more than one
            lit = i;
        }
    return lit;
}

TEST(HudButtons, EachFireButtonFiresAndFlashesItsOwnGun) {
    struct Case {
        const char* name;
        size_t gun;  // 0-based position: Bulletegenerateinposition1 is 0
        size_t muzzle;
    };
    // Names are matched exactly. "BottomRight " carries its trailing space, and a later test shows
    // that the name without it does nothing.
    const Case cases[] = {
        {"Topleft", 0, HudScene::kFrontLeft},
        {"BottomLeft", 1, HudScene::kBackLeft},
        {"TopRight", 2, HudScene::kFrontRight},
        {"BottomRight ", 3, HudScene::kBackRight},
    };
    for (const Case& c : cases) {
        // A new scene for each button, because a muzzle still lit or a bullet already fired by the
        // previous click would spoil the comparison.
        HudScene s;
        s.startRun();
        s.click(c.name);
        // Comparing all four counts shows that the other guns stayed silent: for TopRight the
        // result must be {0, 0, 1, 0}.
        std::array<int, 4> expected{};
        expected[c.gun] = 1;
        EXPECT_EQ(s.bulletsByGun(), expected) << '"' << c.name << '"';
        EXPECT_EQ(flashingMuzzle(s), c.muzzle) << '"' << c.name << '"';
    }
}

// Everything a button could change, to show that a name changed nothing.
struct Snapshot {
    // The distance is left out on purpose of the comparison: it grows with time in a started run,
    // whatever is clicked.
    float timeScale;
    bool hudShown, pauseShown, endShown, boosting, listenerOn, engineShown;
    int charges;
    std::array<int, 4> bullets;
    size_t pressedLines;
    std::optional<size_t> muzzle;
    bool operator==(const Snapshot&) const = default;
};

// The braces fill Snapshot in the order its members are declared. A new field needs its value at
// the same place here, and two swapped bools would still compile.
Snapshot snapshot(HudScene& s) {
    return {s.tw->time.timeScale, s.hudPanel->activeSelf(),  s.pausePanel->activeSelf(),
            s.endPanel->activeSelf(), s.hud->isN2o,        s.listener->enabled(),
            s.engine->gameObject().activeSelf(), s.hud->inGameNitrousCount, s.bulletsByGun(), s.tw.capture->count("Pressed"),
            flashingMuzzle(s)};
}

TEST(HudButtons, NamesOutsideTheTableDoNothing) {
    const char* names[] = {"BottomRight", "topleft", "TOPRIGHT", "pause", "Pause ", " N20", "n20",
                           "", "Bottomright ", "Home\n", "Unknown"};
    for (const char* name : names) {
        HudScene s;
        s.startRun();
        const Snapshot before = snapshot(s);
        s.click(name);
        // Six seconds outlast a boost, so a delayed effect shows up as well. A boost that had come
        // and gone would still be caught by the charge it spent.
        s.tw->stepSeconds(6);
        EXPECT_EQ(snapshot(s), before) << '"' << name << '"';
        // A load that failed would leave the snapshot as it was, so the log is searched for it
        // separately.
        EXPECT_FALSE(s.tw.capture->contains("couldn't be loaded")) << '"' << name << '"';
    }
}

// A binding names its button by a string, so a slip such as a lost trailing space would compile
// and leave the key dead. Looking up each name catches that.
TEST(HudButtons, EveryKeyBindingPressesAButtonThatExists) {
    for (const HudKeyBinding& binding : kHudKeyBindings) EXPECT_TRUE(findHudButton(binding.button)) << binding.button;
    EXPECT_FALSE(findHudButton("BottomRight"));
    EXPECT_EQ(findHudButton("BottomRight "), HudButton::BottomRight);
}

TEST(HudDesktopControls, KeysAndPadButtonsFireTheGunsOfTheirButtons) {
    struct Case {
        core::Key key;
        size_t muzzle;
    };
    // The keyboard keys come first and the pad buttons after them, both in the same order of
    // muzzles: front left, back left, front right, back right.
    const Case cases[] = {
        {core::Key::Digit1, HudScene::kFrontLeft}, {core::Key::Digit2, HudScene::kBackLeft},
        {core::Key::Digit3, HudScene::kFrontRight}, {core::Key::Digit4, HudScene::kBackRight},
        {core::Key::PadX, HudScene::kFrontLeft},   {core::Key::PadA, HudScene::kBackLeft},
        {core::Key::PadY, HudScene::kFrontRight},  {core::Key::PadB, HudScene::kBackRight},
    };
    for (const Case& c : cases) {
        HudScene s;
        s.startRun();
        s.pressKey(c.key);
        EXPECT_EQ(flashingMuzzle(s), c.muzzle) << core::keyName(c.key);
    }
}

TEST(HudDesktopControls, SpaceAndTheShoulderStartABoost) {
    for (core::Key key : {core::Key::Space, core::Key::PadRightShoulder}) {
        // With one scene for both keys, the boost started by the first would keep isN2o true
        // whatever the second did.
        HudScene s;
        s.startRun();
        s.pressKey(key);
        EXPECT_TRUE(s.hud->isN2o) << core::keyName(key);
    }
}

TEST(HudDesktopControls, KeysDoNothingWhileTheHudPanelIsHidden) {
    HudScene s;  // the intro: the HUD panel is hidden
    s.pressKey(core::Key::Digit1);
    s.pressKey(core::Key::Space);
    // Digit1 lights a single muzzle when it works, as the test of the keys shows, so nullopt here
    // means none lit and not several.
    EXPECT_EQ(flashingMuzzle(s), std::nullopt);
    EXPECT_FALSE(s.hud->isN2o);
}

// The count is the vehicle index plus two, with that vehicle's own bonus on top: 2 + 1 = 3, 3 + 3
// = 6 and 4 + 4 = 8. An index outside 0 to 2 gets 2 and no bonus.
TEST(HudNitrous, ChargesComeFromTheSelectedVehicle) {
    struct Case {
        int vehicleIndex;
        int expected;
    };
    // Bonuses bought: 1 for vehicle 0, 3 for vehicle 1, all 4 for vehicle 2.
    const Case cases[] = {{0, 3}, {1, 6}, {2, 8}, {3, 2}, {-1, 2}, {INT_MAX, 2}};
    for (const Case& c : cases) {
        HudScene s([&](core::SettingsStore& store) {
            keys::setInt(store, keys::VehicleIndex, c.vehicleIndex);
            keys::setInt(store, keys::Nitrous1, 1);
            keys::setInt(store, keys::Nitrous2, 3);
            keys::setInt(store, keys::Nitrous3, 4);
        });
        // Read without stepping the world, so the HUD must have taken the settings in by the time
        // the scene is built.
        EXPECT_EQ(s.hud->inGameNitrousCount, c.expected) << "vehicle " << c.vehicleIndex;
        // The label of one control mode is read here and that of the other in the next test, so
        // between them both are covered.
        EXPECT_EQ(s.hud->nitrousCount_ForAccelarationMode->text, std::to_string(c.expected));
    }
}

// A negative bonus cannot be meant and counts as none; one above what the
// store sells counts as the most it sells (four, on top of the base two).
TEST(HudNitrous, ABonusOutsideWhatTheStoreSellsIsBounded) {
    const std::pair<int, const char*> cases[] = {{5, "6"}, {INT_MAX, "6"}, {-1, "2"}, {-3, "2"}, {INT_MIN, "2"}};
    for (auto [bonus, shown] : cases) {
        HudScene s([bonus = bonus](core::SettingsStore& store) { keys::setInt(store, keys::Nitrous1, bonus); });
        EXPECT_EQ(s.hud->nitrousCount_ForButtonMode->text, shown) << "bonus " << bonus;
    }
}

// Bonus keys that were never written count as none, so the bases show alone: 2, 3 and 4.
TEST(HudNitrous, AFreshStoreGivesTheBaseChargesOfEachVehicle) {
    for (int vehicle : {0, 1, 2}) {
        HudScene s([&](core::SettingsStore& store) { keys::setInt(store, keys::VehicleIndex, vehicle); });
        EXPECT_EQ(s.hud->inGameNitrousCount, vehicle + 2);
    }
}

TEST(HudNitrous, ABoostSpeedsUpWidensTheViewAndEndsFiveSecondsLater) {
    HudScene s;
    s.startRun();
    s.click("N20");
    EXPECT_TRUE(s.hud->isN2o);
    // Vehicle 0 starts with two charges and the press has spent one.
    EXPECT_EQ(s.hud->inGameNitrousCount, 1);
    EXPECT_FLOAT_EQ(playerCarControl::isDoubleSpeed, 1.5f);
    EXPECT_FLOAT_EQ(s.booster->volume, 1);
    EXPECT_TRUE(s.flame->activeSelf());
    EXPECT_FLOAT_EQ(s.fov->targetFiledOfViewValue, 90);

    // The steps of 4.9 and 0.2 seconds lie on either side of the five second mark. Stopping at
    // exactly 5 would make the result hang on how the frame times add up.
    s.tw->stepSeconds(4.9);
    EXPECT_TRUE(s.hud->isN2o);
    s.tw->stepSeconds(0.2);
    EXPECT_FALSE(s.hud->isN2o);
    EXPECT_FLOAT_EQ(playerCarControl::isDoubleSpeed, 1);
    EXPECT_FLOAT_EQ(s.booster->volume, 0);
    EXPECT_FALSE(s.flame->activeSelf());
    EXPECT_FLOAT_EQ(s.fov->targetFiledOfViewValue, 60);
}

// A press schedules an end five seconds ahead whether or not it starts a boost, and that end stops
// whichever boost is running when it comes.
TEST(HudNitrous, APressDuringABoostSpendsNothingButItsEndCutsTheNextBoostShort) {
    HudScene s;
    s.startRun();
    s.click("N20");  // t = 0: boost 1, ends at 5
    s.tw->stepSeconds(2);
    s.click("N20");  // t = 2: no charge spent; one more end due at 7
    EXPECT_EQ(s.hud->inGameNitrousCount, 1);
    s.tw->stepSeconds(3.1);
    EXPECT_FALSE(s.hud->isN2o) << "the boost ends 5 s after the press that started it";
    s.click("N20");  // t = 5.1: boost 2, its own end due at 10.1
    EXPECT_TRUE(s.hud->isN2o);
    EXPECT_EQ(s.hud->inGameNitrousCount, 0);
    // This reaches t = 7.1, past the end due at 7 and well short of the one due at 10.1, so only
    // the older end can have stopped this boost.
    s.tw->stepSeconds(2);
    EXPECT_FALSE(s.hud->isN2o) << "the end scheduled at t = 2 also ends the later boost";
}

TEST(HudNitrous, NoChargesLeftMeansNoBoostAndTheLateEndChangesNothing) {
    HudScene s;
    s.startRun();
    s.hud->inGameNitrousCount = 0;
    s.click("N20");
    EXPECT_FALSE(s.hud->isN2o);
    EXPECT_EQ(s.hud->inGameNitrousCount, 0);
    // Long enough for an end scheduled by the refused press to arrive. It must find speed, view
    // and flame at their normal values and leave them there.
    s.tw->stepSeconds(5.1);
    EXPECT_FLOAT_EQ(playerCarControl::isDoubleSpeed, 1);
    EXPECT_FLOAT_EQ(s.fov->targetFiledOfViewValue, 60);
    EXPECT_FALSE(s.flame->activeSelf());
}

TEST(HudHealth, EachHitTakesItsShareOffTheVehicleAndTheBar) {
    HudScene s;
    s.startRun();
    for (int i = 0; i < 4; ++i) s.hud->DecreasePlayerHealth();
    // 0.998 is a full 1 less four hits of 0.0005, and the bar fills on the same scale. The
    // tolerance allows for the rounding of repeated float subtraction.
    EXPECT_NEAR(s.car->health, 0.998f, 1e-6);
    EXPECT_NEAR(static_cast<float>(s.healthBar->fillAmount), 0.998f, 1e-6);
}

TEST(HudDistance, CountsOnlyWhileTheRunIsStartedAndNotOver) {
    HudScene s;
    s.tw->stepSeconds(2);
    EXPECT_EQ(s.hud->inGameDistance, 0) << "the intro counts nothing";
    // Until the first count the label is blank; it does not read "0 m".
    EXPECT_EQ(s.hud->distanceCountText->text, "");

    s.startRun();
    s.tw->stepSeconds(3);
    // One metre is counted for each second of scaled time.
    EXPECT_EQ(s.hud->inGameDistance, 3);
    EXPECT_EQ(s.hud->distanceCountText->text, "3 m");

    s.click("Pause");
    s.tw->stepSeconds(2);
    EXPECT_EQ(s.hud->inGameDistance, 3) << "no scaled time passes while paused";
    s.click("Resume");

    // Set directly and not through GameEnd, so the flag alone is shown to stop the count.
    s.run->isgameOver = true;
    s.tw->stepSeconds(2);
    EXPECT_EQ(s.hud->inGameDistance, 3);
}

TEST(HudCounters, KillsScoreAndCashShowWhileTheRunGoesOn) {
    // startRun is not called: unlike the distance, these counters are shown during the intro too,
    // and the end of the run is what freezes them.
    HudScene s;
    s.hud->inGameKillsCount = 7;
    s.hud->inGameCashCount = 55;
    s.tw->step();
    EXPECT_EQ(s.hud->ZombiekillsText->text, "7");
    EXPECT_EQ(s.hud->ZombiekillsTextfinal->text, "7");
    EXPECT_EQ(s.hud->ScoreText->text, "35");
    EXPECT_EQ(s.hud->cashCountText->text, "55");

    s.run->isgameOver = true;
    // The count itself goes up to 8, so a label still reading 7 shows that the refresh has
    // stopped.
    s.hud->inGameKillsCount = 8;
    s.tw->step();
    EXPECT_EQ(s.hud->ZombiekillsText->text, "7") << "the counters freeze when the run is over";
}

TEST(HudCounters, ShownFiguresRoundHalvesToEven) {
    struct Case {
        float value;
        int expected;
    };
    // A tie goes to the even neighbour: 0.5 and 2.5 go down to 0 and 2, while 1.5 goes up to 2.
    // 2.51 is no tie and gives 3. Values beyond the range of int stop at its limits and NAN gives
    // 0, because a plain conversion of any of these to int is undefined in C++.
    const Case cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {2.51f, 3}, {-0.5f, 0}, {-1.5f, -2},
                          {57.0f, 57}, {1e10f, INT_MAX}, {-1e10f, INT_MIN}, {NAN, 0}};
    for (const Case& c : cases) EXPECT_EQ(roundHalfEven(c.value), c.expected) << c.value;
}

TEST(HudBestDistance, TheStoredBestShowsInItsShortestForm) {
    const std::pair<float, const char*> cases[] = {
        {57.0f, "57"}, {0.0f, "0"}, {1000000.0f, "1000000"}, {12.5f, "12.5"},
        // Never written by the game: shown as no best at all.
        {INFINITY, "0"}, {-8.0f, "0"},
    };
    for (auto [stored, shown] : cases) {
        HudScene s([stored = stored](core::SettingsStore& store) { keys::setFloat(store, keys::BestDistance, stored); });
        EXPECT_EQ(s.hud->bestDistancecount->text, shown) << stored;
    }
}

TEST(HudPause, PauseAndResumeFlipTimePanelsEngineAndListener) {
    HudScene s;
    s.startRun();
    s.click("Pause");
    EXPECT_TRUE(s.tw.capture->contains("Pressed"));
    EXPECT_EQ(s.tw->time.timeScale, 0);
    EXPECT_FALSE(s.hudPanel->activeSelf());
    EXPECT_TRUE(s.pausePanel->activeSelf());
    // Pause switches off the engine's whole object, while GameEnd disables just the component.
    // Resume therefore has to make the object active again.
    EXPECT_FALSE(s.engine->gameObject().activeSelf());
    EXPECT_FALSE(s.listener->enabled());

    s.click("Resume");
    EXPECT_EQ(s.tw->time.timeScale, 1);
    EXPECT_TRUE(s.hudPanel->activeSelf());
    EXPECT_FALSE(s.pausePanel->activeSelf());
    EXPECT_TRUE(s.engine->gameObject().activeSelf());
    EXPECT_TRUE(s.listener->enabled()) << "resume leaves the listener as it was before the pause";
}

// What the key does depends on the panel that shows: the HUD panel means pause, the pause panel
// means resume, the end panel means leave for the splash, and with none of them it does nothing.
TEST(HudBackKey, PausesResumesAndIsIgnoredDuringTheIntro) {
    HudScene s;
    s.pressKey(core::Key::Escape);
    EXPECT_EQ(s.tw->time.timeScale, 1) << "neither panel shows during the intro";
    EXPECT_FALSE(s.pausePanel->activeSelf());

    s.startRun();
    s.pressKey(core::Key::Escape);
    EXPECT_EQ(s.tw->time.timeScale, 0);
    EXPECT_TRUE(s.pausePanel->activeSelf());
    // The pad's back button does the same as Escape, so a pause begun on one device can be ended
    // from the other.
    s.pressKey(core::Key::PadBack);
    EXPECT_EQ(s.tw->time.timeScale, 1);
    EXPECT_TRUE(s.hudPanel->activeSelf());
}

TEST(HudBackKey, ActsWhenReleasedNotWhenPressed) {
    HudScene s;
    s.startRun();
    // With the frame count at 10, the key goes down in frame 11 and up in frame 16. Three steps
    // reach 13 with the key still held, and three more reach the release.
    const int64_t next = s.tw->time.frameCount + 1;
    s.script.keyPress(next, core::Key::Escape, next + 5);
    s.tw->stepFrames(3);
    EXPECT_EQ(s.tw->time.timeScale, 1);
    s.tw->stepFrames(3);
    EXPECT_EQ(s.tw->time.timeScale, 0);
}

TEST(HudBackKey, AfterTheRunItLeavesForTheSplashEvenWhileTheCardCounts) {
    HudScene s;
    s.startRun();
    s.hud->inGameKillsCount = 60;  // rows long enough to be still counting
    s.hud->inGameCashCount = 500;
    s.hud->GameEnd();
    s.tw->stepSeconds(0.6);
    ASSERT_TRUE(s.endPanel->activeSelf());
    // Guards the case under test: if the card had already finished counting, the key press below
    // would prove nothing about interrupting it.
    ASSERT_NE(s.card->presentstate, scorecardstates::None);
    s.pressKey(core::Key::Escape);
    s.tw->stepFrames(5);
    EXPECT_EQ(s.tw->activeScene().buildIndex, 1);
    EXPECT_EQ(s.tw->activeScene().name, "Splash");
}

TEST(HudGameEnd, EndsTheRunAndShowsTheEndPanelHalfASecondLaterOnce) {
    HudScene s;
    s.startRun();
    // A boost is running so that GameEnd has one to cut off; the speed must be back at 1 at once
    // and not when the boost would have ended.
    s.click("N20");
    s.hud->GameEnd();
    EXPECT_TRUE(s.run->isgameOver);
    EXPECT_FALSE(s.hud->isN2o);
    EXPECT_FLOAT_EQ(playerCarControl::isDoubleSpeed, 1);
    EXPECT_FALSE(s.hudPanel->activeSelf());
    EXPECT_FALSE(s.engine->enabled());
    EXPECT_TRUE(s.engine->gameObject().activeSelf()) << "the engine's object stays active";

    s.tw->stepSeconds(0.45);
    EXPECT_FALSE(s.endPanel->activeSelf());
    // Called again at 0.45 s, before the panel is due. It still shows by 0.55 s, whereas a
    // restarted delay would put it off to 0.95 s.
    s.hud->GameEnd();
    s.tw->stepSeconds(0.1);
    EXPECT_TRUE(s.endPanel->activeSelf());

    // A second scheduled show would go unnoticed with the panel already up, so it is hidden by
    // hand and given time to come back.
    s.endPanel->SetActive(false);
    s.tw->stepSeconds(1);
    EXPECT_FALSE(s.endPanel->activeSelf()) << "the second call scheduled nothing";
}

TEST(HudGameEnd, TheDyingVehicleEndsTheRun) {
    HudScene s;
    s.startRun();
    // Less than the 0.0005 that one hit takes, so a single hit finishes the vehicle.
    s.car->health = 0.0004f;
    s.hud->DecreasePlayerHealth();
    // Outlasts the half second between the end of the run and the end panel.
    s.tw->stepSeconds(1);
    EXPECT_TRUE(s.run->isgameOver);
    EXPECT_TRUE(s.endPanel->activeSelf());
}

// ---- Rumble --------------------------------------------------------------------

const std::vector<core::MotorCommand>& motors(HudScene& s) { return s.tw->input.rumble.recorded.commands; }

TEST(HudRumble, ACrashIsAHardShortThudAndNothingWithTheRumbleOff) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "rumble on" : "rumble off");
        HudScene s;
        s.tw->input.rumble.setEnabled(on);
        s.startRun();
        s.car->health = 0.0004f;
        s.hud->DecreasePlayerHealth();
        s.tw->stepFrames(4);
        if (!on) {
            s.tw->stepSeconds(1);
            EXPECT_TRUE(motors(s).empty());
            continue;
        }
        ASSERT_FALSE(motors(s).empty()) << "the crash shook nothing";
        EXPECT_GE(motors(s).front().low, 0.8f);
        EXPECT_GE(motors(s).front().high, 0.5f);
        s.tw->stepSeconds(0.3);
        EXPECT_GT(motors(s).back().low, 0) << "still shaking";
        s.tw->stepSeconds(0.2);
        EXPECT_EQ(motors(s).back(), core::MotorCommand{}) << "short: over within half a second";
    }
}

TEST(HudRumble, ABoostHumsLowWhileItLastsPausesWithTheGameAndStopsAfter) {
    HudScene s;
    s.startRun();
    s.click("N20");
    s.tw->stepFrames(2);
    ASSERT_FALSE(motors(s).empty());
    EXPECT_GT(motors(s).back().low, 0);
    EXPECT_LT(motors(s).back().low, 0.5f) << "a hum, not a thud";
    EXPECT_EQ(motors(s).back().high, 0);

    s.click("Pause");
    s.tw->stepSeconds(0.5);
    EXPECT_EQ(motors(s).back(), core::MotorCommand{}) << "paused: the pad is still";
    s.click("Resume");
    s.tw->stepSeconds(1);
    EXPECT_GT(motors(s).back().low, 0) << "the boost goes on, and so does the hum";

    s.tw->stepSeconds(4.5);
    EXPECT_FALSE(s.hud->isN2o);
    EXPECT_EQ(motors(s).back(), core::MotorCommand{});
}

TEST(HudScenes, HomeLeavesForTheMenuWithTheTimeScaleStillAtZero) {
    HudScene s;
    s.startRun();
    s.click("Pause");
    s.click("Home");
    EXPECT_FALSE(s.pausePanel->activeSelf());
    s.tw->step();
    EXPECT_EQ(s.tw->activeScene().name, "Run") << "the menu loads in the background";
    EXPECT_EQ(s.tw->time.timeScale, 0) << "the menu sets the time scale back itself";
    // The load has to finish without scaled time, which stands still after the pause.
    s.tw->stepFrames(5);
    EXPECT_EQ(s.tw->activeScene().name, "MainMenu");
}

TEST(HudScenes, HomeWithNoMenuToLoadLeavesThePausePanelUsable) {
    HudScene s{HudScene::WithoutMenu{}};
    s.startRun();
    s.click("Pause");
    // Drops what starting and pausing wrote, so the count below covers Home alone.
    s.tw.capture->lines.clear();
    s.click("Home");
    s.tw->stepFrames(5);
    EXPECT_EQ(s.tw->activeScene().name, "Run");
    EXPECT_TRUE(s.pausePanel->activeSelf()) << "the panel that asked stays";
    EXPECT_EQ(s.tw->time.timeScale, 0) << "still paused, as it was";
    EXPECT_EQ(s.tw.capture->count("MainMenu"), 1u) << "one line says why";
    s.click("Resume");
    EXPECT_EQ(s.tw->time.timeScale, 1) << "and the game goes on from it";
}

TEST(HudScenes, PlayAgainReloadsTheRunAtTheEndOfTheFrame) {
    HudScene s;
    s.startRun();
    // The reference turns false when its object is destroyed. It is needed to tell the reload from
    // no change at all, since the scene is named "Run" before and after.
    const core::Ref<Tovik_IngameUiControl> hud = s.hud;
    s.click("PlayAgain");
    EXPECT_TRUE(hud) << "the switch waits for the end of the frame";
    s.tw->step();
    EXPECT_EQ(s.tw->activeScene().name, "Run");
    EXPECT_FALSE(hud) << "a fresh scene: the old HUD went with the old one";
}

TEST(HudScenes, FbLikeOpensTheSocialPageFromTheSettings) {
    HudScene s;
    s.startRun();
    s.click("FbLike");
    EXPECT_EQ(s.tw->system<core::Device>().openedUrls(), std::vector<std::string>{hud_test::HudAssets::kSocialPage});
}

TEST(HudScenes, TestEndScreenShowsTheEndPanelAtOnce) {
    HudScene s;
    s.startRun();
    // Shows the panel and nothing more: GameEnd would also set isgameOver and wait half a second
    // first.
    s.click("TestEndScreen");
    EXPECT_TRUE(s.endPanel->activeSelf());
    EXPECT_FALSE(s.run->isgameOver);
}

}  // namespace

// The window going to the background, or a gamepad unplugged, stops a run
// through the HUD's own pause, so the pause panel waits on return; the sound
// goes quiet while the window is away, each as the player's options say.
TEST(HudFocusLoss, PausesTheRunAndMutesAsTheOptionsSay) {
    struct Case {
        const char* name;
        core::InputEvent::Type event;
        bool pauseOption;
        // Sets alwaysPauseOnFocusLoss, which pauses even when the player's own option is off.
        bool forcedByFlag;
        bool muteOption;
        bool pauses;
        // Silence can come from the mute option or from the pause, which switches the listener
        // off.
        bool silent;
    };
    // The fourth row is silent while the run goes on, through the mute alone. The last pauses with
    // all three settings off, so an unplugged gamepad depends on none of them, and its silence
    // comes from the pause.
    const Case cases[] = {
        {"focus lost, defaults", core::InputEvent::Type::FocusLost, true, false, true, true, true},
        {"focus lost, pause and mute off", core::InputEvent::Type::FocusLost, false, false, false, false, false},
        {"focus lost, option off but the flag on", core::InputEvent::Type::FocusLost, false, true, true, true, true},
        {"focus lost, only the mute on", core::InputEvent::Type::FocusLost, false, false, true, false, true},
        {"gamepad unplugged", core::InputEvent::Type::PadRemoved, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudScene s;
        s.tw->input.tuning.pauseOnFocusLoss = c.pauseOption;
        s.tw->input.tuning.alwaysPauseOnFocusLoss = c.forcedByFlag;
        auto& audio = s.tw->system<core::Audio>();
        audio.mix.muteOnFocusLoss = c.muteOption;
        s.startRun();
        // Without sound to begin with, the silence checked below would prove nothing.
        ASSERT_GT(audio.masterGain(), 0);
        // Scripted events are tied to a frame number, so this one is put on the next frame, which
        // the single step then plays.
        s.script.add({s.tw->time.frameCount + 1, c.event});
        s.tw->stepFrames(1);
        EXPECT_EQ(s.tw->time.timeScale, c.pauses ? 0 : 1);
        EXPECT_EQ(s.pausePanel->activeSelf(), c.pauses);
        EXPECT_EQ(audio.masterGain() == 0, c.silent) << "the pause silences the listener too";

        s.script.add({s.tw->time.frameCount + 1, core::InputEvent::Type::FocusGained});
        s.tw->stepFrames(2);
        EXPECT_EQ(s.pausePanel->activeSelf(), c.pauses) << "the panel stays until the player resumes";
        EXPECT_EQ(s.tw->time.timeScale, c.pauses ? 0 : 1);
    }
}
