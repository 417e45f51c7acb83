// A new player's first sitting, driven by taps where the buttons are drawn:
// consent, splash, buy vehicle 1, the night city with the tilt layout, a run
// to its end and "Home".
#include "flow/menu_world.hpp"

#include "core/objects/assets.hpp"
#include "core/objects/world.hpp"
#include "hud/ingame_ui_control.hpp"
#include "persistence/keys.hpp"
#include "run/game_controller.hpp"

#include <vector>

namespace {

// Plays one sitting from the first scene of the build to the menu after a run, in a single world
// whose store starts with 1500 coins. Taps and timed waits move it from scene to scene, and each
// step needs the one before, since a tap fails when its button isn't on screen. The end compares
// the scene history and the stored keys with what was bought, chosen and earned on the way.
TEST(WholeFlow, FromAFreshStoreWithCoinsToARunAndBackHome) {
    flow_test::MenuWorld m([](core::SettingsStore& s) { keys::setInt(s, keys::TotalCoins, 1500); });
    const auto& scenes = m.world().assets().buildScenes();
    ASSERT_FALSE(scenes.empty());
    ASSERT_TRUE(m.start(scenes.front()));
    auto scene = [&] { return m.world().activeScene().name; };
    // A fatal assertion in here leaves just the lambda, not the test, so a missed tap is reported
    // with its path and the steps after it still run.
    auto tap = [&](const std::string& path) {
        ASSERT_TRUE(m.tap(path)) << path << " is not on screen in " << scene();
    };

    tap("ConsentCanvas/PrivacyPanel/Card/Continue");
    ASSERT_EQ(scene(), "Splash");
    // Three seconds are at most 180 fixed frames, and the condition is first checked after one of
    // them has run.
    ASSERT_TRUE(m.stepUntil(3, [&] { return scene() == "MainMenu"; }));

    const std::string garage = "Garage/GarageCanvas/";
    tap("MenuCanvas/MainPanel/Play");
    tap(garage + "EquipmentPanel/vehicle");
    tap(garage + "VehicleSelection/Next");
    tap(garage + "VehicleSelection/Buy");
    tap(garage + "VehicleBuyPopUp/Card/YES");
    EXPECT_EQ(keys::getInt(m.store(), keys::TotalCoins), 500);
    tap(garage + "VehicleSelection/Select");
    tap(garage + "EquipmentPanel/ControlSelectionMenu");
    // tap() works out the button's centre once and the press lands a frame later, so a button
    // still sliding could be missed.
    m.world().stepSeconds(1.5);  // the environment buttons slide in
    tap("MenuCanvas/LevelPanel/Level3");
    tap("MenuCanvas/ControlPanel/TiltLayout");
    ASSERT_TRUE(m.stepUntil(8, [&] { return scene() == "NightGameplay"; }));

    // Nobody steers: the run ends by itself.
    ASSERT_TRUE(m.stepUntil(240, [&] { return GameController::Static && GameController::Static->isgameOver; }));
    const std::string buttons = "GameplayRig/HUDCanvas/GameEndPanel/Card/Buttons";
    ASSERT_TRUE(m.stepUntil(30, [&] { return m.shown(buttons); })) << "the score card shows its buttons";
    // Read before Home is tapped, while the run's scene is still active; both are compared with
    // the store once the menu is back.
    const int cash = Tovik_IngameUiControl::Static->inGameCashCount;
    const int distance = Tovik_IngameUiControl::Static->inGameDistance;
    tap(buttons + "/Home");
    ASSERT_TRUE(m.stepUntil(2, [&] { return scene() == "MainMenu"; }));
    m.world().stepFrames(2);

    // The whole history is compared, so a scene loaded twice on the way would fail here even if
    // the final scene were right.
    EXPECT_EQ(m.world().scenesLoaded(),
              (std::vector<std::string>{"PrivacyPolicy", "Splash", "MainMenu", "NightGameplay", "MainMenu"}));
    EXPECT_TRUE(m.shown("MenuCanvas/MainPanel")) << "back on the first panel";
    const core::SettingsStore& s = m.store();
    EXPECT_EQ(keys::getInt(s, keys::PolicyAgreed), 1);
    // 1500 coins less 1000 for vehicle 1 leave 500, and the run's cash is added to that.
    EXPECT_EQ(keys::getInt(s, keys::TotalCoins), 500 + cash);
    EXPECT_TRUE(keys::getFlag(s, keys::PlayerPurchased, 1));
    EXPECT_FALSE(keys::getFlag(s, keys::PlayerPurchased, 2));
    EXPECT_EQ(keys::getInt(s, keys::VehicleIndex), 1);
    // The gun selector was never opened on this path, so its index must still read 0.
    EXPECT_EQ(keys::getInt(s, keys::GunIndex), 0);
    EXPECT_EQ(keys::getInt(s, keys::Control), 1);
    EXPECT_FLOAT_EQ(keys::getFloat(s, keys::BestDistance), static_cast<float>(distance));
    for (const keys::IntKey& nitrous : keys::kNitrousByVehicle) EXPECT_EQ(keys::getInt(s, nitrous), 0);
    // With a distance of 0 the best-distance check above would also pass on a stored 0 and prove
    // nothing.
    EXPECT_GT(distance, 0);
}

}  // namespace
