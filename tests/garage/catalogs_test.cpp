// The vehicle and gun selectors through the garage template: texts, buttons,
// stored selection, purchases and the not-enough-coins message.
#include "garage/catalog.hpp"
#include "garage_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using garage_test::Garage;
using garage_test::kGunModels;
using garage_test::kGunPopUp;
using garage_test::kGuns;
using garage_test::kNotEnough;
using garage_test::kVehicleModels;
using garage_test::kVehiclePopUp;
using garage_test::kVehicles;

// Drives the garage's vehicle and gun selectors through their buttons and checks what a player
// sees against what the store holds. The function returned here fills the store, and Garage runs
// it before its templates are built; a test then walks on from entry 0. Several tests repeat the
// same steps for both selectors, taking the paths from a SelectorPaths. The two catalogs share
// their ownership flags, and opening the gun selector grants entry 1, so the order in which a test
// visits the panels matters.
auto withCoins(int coins, std::initializer_list<int> owned = {}) {
    return [coins, owned](core::SettingsStore& s) {
        keys::setInt(s, keys::TotalCoins, coins);
        for (int flag : owned) keys::setInt(s, keys::PlayerPurchased, flag, 1);
    };
}

// One selector seen from outside: where its panel, texts and models are.
struct SelectorPaths {
    std::string panel, models, popUp;
    // The child's prefix follows from which models path this is: model(2) of the gun selector
    // gives "Showroom/Showcase/GunModels/Gun2".
    std::string model(int i) const { return models + (models == kVehicleModels ? "/Vehicle" : "/Gun") + std::to_string(i); }
};
// The tests tell the two selectors apart by address, comparing with &kVehicleSelector, so they
// must loop over pointers to these objects and not over copies.
const SelectorPaths kVehicleSelector{kVehicles, kVehicleModels, kVehiclePopUp};
const SelectorPaths kGunSelector{kGuns, kGunModels, kGunPopUp};

// One row per way an entry can appear. Select is expected exactly when Buy is not, so buyShown
// covers both buttons.
struct EntryCase {
    const char* what;
    std::vector<std::pair<int, int>> flags;  // ownership flag index, stored value
    int steps;  // presses of "Next" from entry 0
    const char* name;
    const char* price;
    bool buyShown;
    int storedSelection;  // "VehicleIndex" afterwards
};

TEST(VehicleSelector, EachEntryShowsItsTextsButtonsAndStoresOnlyOwnedSelections) {
    // The stored selection follows the last owned entry shown. With flag 1 set, two steps pass
    // entry 1, which stores 1, and stop at unowned entry 2, which leaves it at 1. With flag 2 set,
    // entry 1 stores nothing and entry 2 stores 2. The blanks at the ends of the texts are part of
    // what is compared.
    const EntryCase cases[] = {
        {"free entry", {}, 0, "vintage cutlass ::   Speed 80km/h", "FREE ", false, 0},
        {"unowned 1", {}, 1, "Miltry car  ::   Speed 90km/h", "1000 ", true, 0},
        {"owned 1", {{1, 1}}, 1, "Miltry car  ::   Speed 90km/h", "UnLocked ", false, 1},
        {"unowned 2 past owned 1", {{1, 1}}, 2, "Max Rig  ::   Speed 110km/h", "3000 ", true, 1},
        {"owned 2", {{2, 1}}, 2, "Max Rig  ::   Speed 110km/h", "UnLocked ", false, 2},
        {"a flag of 5 is not ownership", {{2, 5}}, 2, "Max Rig  ::   Speed 110km/h", "3000 ", true, 0},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // No coins are set here: the price text and the Buy button depend on ownership, not on
        // what the player can pay.
        Garage g([&](core::SettingsStore& s) {
            for (auto [flag, value] : c.flags) keys::setInt(s, keys::PlayerPurchased, flag, value);
        });
        g.openVehicles();
        for (int i = 0; i < c.steps; ++i) g.press(kVehicles + "/Next");
        EXPECT_EQ(g.text(kVehicles + "/Heading"), "Select Player ");
        EXPECT_EQ(g.text(kVehicles + "/Info/Name"), c.name);
        EXPECT_EQ(g.text(kVehicles + "/Info/Price/Value"), c.price);
        EXPECT_EQ(g.shown(kVehicles + "/Buy"), c.buyShown);
        EXPECT_EQ(g.shown(kVehicles + "/Select"), !c.buyShown);
        EXPECT_EQ(keys::getInt(g.store(), keys::VehicleIndex), c.storedSelection);
        // The model at the entry's index must be the one model shown, so a model left on from an
        // earlier step fails too.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(g.shown(kVehicleSelector.model(i)), i == c.steps) << "model " << i;
    }
}

// The store holds no coins and no flags at the start, so the "UnLocked " of entry 1 can't come
// from a purchase.
TEST(GunSelector, TextsOfEveryEntry) {
    Garage g(withCoins(0));
    g.openGuns();
    const char* names[] = {"Shot Gun", "Refill Gun", "Sniper Gun"};
    // The first visit owns entry 1 already; gun 2 shown unowned keeps gun 1.
    const char* prices[] = {"FREE ", "UnLocked ", "3000 "};
    const int stored[] = {0, 1, 1};
    for (int i = 0; i < 3; ++i) {
        // Opening the selector already shows entry 0, so the first round reads it without a press.
        if (i > 0) g.press(kGuns + "/Next");
        EXPECT_EQ(g.text(kGuns + "/Heading"), "Select Player ");
        EXPECT_EQ(g.text(kGuns + "/Info/Name"), names[i]);
        EXPECT_EQ(g.text(kGuns + "/Info/Price/Value"), prices[i]);
        EXPECT_EQ(keys::getInt(g.store(), keys::GunIndex), stored[i]);
    }
}

// From entry 0, Previous must land on 2, the last of three, and Next from there must return to 0.
TEST(Selectors, NextAndPreviousWrapRoundTheModels) {
    for (const SelectorPaths* s : {&kVehicleSelector, &kGunSelector}) {
        SCOPED_TRACE(s->panel);
        Garage g(withCoins(0));
        if (s == &kVehicleSelector) g.openVehicles();
        else g.openGuns();
        g.press(s->panel + "/Previous");
        for (int i = 0; i < 3; ++i) EXPECT_EQ(g.shown(s->model(i)), i == 2);
        // The vehicle models have a nitrous part beside each vehicle, which must change with it;
        // the gun selector has no such check.
        if (s == &kVehicleSelector) {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(g.shown(kVehicleModels + "/Nitrous" + std::to_string(i)), i == 2) << "nitrous " << i;
        }
        g.press(s->panel + "/Next");
        for (int i = 0; i < 3; ++i) EXPECT_EQ(g.shown(s->model(i)), i == 0);
    }
}

// The total equals the price of entry 2, so this pins the boundary: 3000 coins buy an entry at
// 3000 and leave 0.
TEST(Selectors, BuyingWithJustEnoughCoinsOwnsTheEntryAndShowsItUnlockedWhenShownAgain) {
    for (const SelectorPaths* s : {&kVehicleSelector, &kGunSelector}) {
        SCOPED_TRACE(s->panel);
        Garage g(withCoins(3000));
        if (s == &kVehicleSelector) g.openVehicles();
        else g.openGuns();
        g.press(s->panel + "/Next");
        g.press(s->panel + "/Next");
        g.press(s->panel + "/Buy");
        EXPECT_TRUE(g.shown(s->popUp));
        EXPECT_FALSE(g.shown(s->panel));
        EXPECT_FALSE(g.shown(s->models)) << "the models hide behind the pop-up";
        EXPECT_EQ(g.text(s->popUp + "/Card/Cost/Value"), "3000");

        g.press(s->popUp + "/Card/YES");
        EXPECT_EQ(g.coinsStored(), 0);
        EXPECT_EQ(g.coinText(), "0");
        EXPECT_TRUE(keys::getFlag(g.store(), keys::PlayerPurchased, 2));
        EXPECT_FALSE(g.shown(s->popUp));
        EXPECT_TRUE(g.shown(s->panel));
        EXPECT_TRUE(g.shown(s->model(2))) << "back with its display model";
        EXPECT_TRUE(g.shown(s->panel + "/Select"));
        EXPECT_FALSE(g.shown(s->panel + "/Buy"));
        EXPECT_EQ(g.text(s->panel + "/Info/Price/Value"), "3000 ") << "the price stays until the entry shows again";

        // From entry 2 this goes to 0 and back to 2, which makes the selector write the texts of
        // entry 2 again.
        g.press(s->panel + "/Next");
        g.press(s->panel + "/Previous");
        EXPECT_EQ(g.text(s->panel + "/Info/Price/Value"), "UnLocked ");
        // Select isn't pressed in this test, so the index 2 comes from buying the entry and
        // showing it as owned.
        const keys::IntKey& selection = s == &kVehicleSelector ? keys::VehicleIndex : keys::GunIndex;
        EXPECT_EQ(keys::getInt(g.store(), selection), 2);
    }
}

// One coin short of the 3000 that entry 2 costs, the other side of the boundary from the test
// above.
TEST(Selectors, TooFewCoinsShowTheMessageChangeNothingAndOkReturnsToTheSelector) {
    for (const SelectorPaths* s : {&kVehicleSelector, &kGunSelector}) {
        SCOPED_TRACE(s->panel);
        Garage g(withCoins(2999));
        if (s == &kVehicleSelector) g.openVehicles();
        else g.openGuns();
        g.press(s->panel + "/Previous");
        // Taken after the selector is open, because the first visit to the guns writes flag 1 by
        // itself and would otherwise count as a change. The snapshot reads missing keys as -12345,
        // so a key newly written as 0 shows up as well.
        const auto before = g.snapshot();
        g.press(s->panel + "/Buy");
        EXPECT_TRUE(g.shown(kNotEnough));
        EXPECT_FALSE(g.shown(s->popUp));
        EXPECT_FALSE(g.shown(s->panel));
        EXPECT_EQ(g.snapshot(), before);

        g.press(kNotEnough + "/Card/ok");
        EXPECT_FALSE(g.shown(kNotEnough));
        EXPECT_TRUE(g.shown(s->panel)) << "not an empty screen";
        EXPECT_TRUE(g.shown(s->model(2)));
        EXPECT_TRUE(g.shown(s->panel + "/Buy"));
    }
}

// The pop-up checks the copy of the total when it opens; the total may fall
// while it is open (another wallet, a store edited by hand).
TEST(Selectors, YesRechecksTheStoredTotalAndNeverDrivesItNegative) {
    // Exactly the price of vehicle 1, so the pop-up opens; taking 1000 from the 400 left later
    // would give -600.
    Garage g(withCoins(1000));
    g.openVehicles();
    g.press(kVehicles + "/Next");
    g.press(kVehicles + "/Buy");
    ASSERT_TRUE(g.shown(kVehiclePopUp));
    // Written straight to the store, past the garage's own purchase path, while the pop-up is
    // still waiting for an answer.
    keys::setInt(g.store(), keys::TotalCoins, 400);

    g.press(kVehiclePopUp + "/Card/YES");
    EXPECT_EQ(g.coinsStored(), 400);
    EXPECT_FALSE(keys::getFlag(g.store(), keys::PlayerPurchased, 1));
    EXPECT_FALSE(g.shown(kVehiclePopUp));
    EXPECT_TRUE(g.shown(kNotEnough));
    EXPECT_EQ(g.coinText(), "400") << "the display catches up with the store";
    g.press(kNotEnough + "/Card/ok");
    EXPECT_TRUE(g.shown(kVehicles));
    EXPECT_TRUE(g.shown(kVehicleSelector.model(1)));
}

TEST(Selectors, NoLeavesThePurchaseUndone) {
    // 5000 coins are more than vehicle 1 costs, so an unchanged store is due to the NO and not to
    // a lack of money.
    Garage g(withCoins(5000));
    g.openVehicles();
    g.press(kVehicles + "/Next");
    const auto before = g.snapshot();
    g.press(kVehicles + "/Buy");
    g.press(kVehiclePopUp + "/Card/NO");
    EXPECT_EQ(g.snapshot(), before);
    EXPECT_TRUE(g.shown(kVehicles));
    EXPECT_TRUE(g.shown(kVehicleSelector.model(1)));
    EXPECT_TRUE(g.shown(kVehicles + "/Buy"));
}

// Buys entry 2 in one catalog and looks at entry 2 of the other, in both directions. Each
// direction gets its own world, since a flag left from the first would make the second pass
// without a purchase.
TEST(Selectors, OneFlagOwnsTheEntryOfBothCatalogs) {
    {
        // The purchase spends all 3000 coins, so the vehicle can't have been paid for separately.
        Garage g(withCoins(3000));
        g.openGuns();
        g.press(kGuns + "/Previous");
        g.press(kGuns + "/Buy");
        g.press(kGunPopUp + "/Card/YES");
        // The selectors are reached through the equipment panel, and press() refuses a button that
        // isn't on screen, so the way leads back there first.
        g.press(kGuns + "/Back");
        g.press("GarageCanvas/EquipmentPanel/vehicle");
        g.press(kVehicles + "/Previous");
        EXPECT_EQ(g.text(kVehicles + "/Info/Price/Value"), "UnLocked ") << "gun 2 bought, vehicle 2 owned";
    }
    {
        Garage g(withCoins(3000));
        g.openVehicles();
        g.press(kVehicles + "/Previous");
        g.press(kVehicles + "/Buy");
        g.press(kVehiclePopUp + "/Card/YES");
        g.press(kVehicles + "/Select");
        g.press("GarageCanvas/EquipmentPanel/Gun");
        // Previous from gun 0 wraps to gun 2. The free grant of the first visit covers entry 1, so
        // it can't explain this entry being unlocked.
        g.press(kGuns + "/Previous");
        EXPECT_EQ(g.text(kGuns + "/Info/Price/Value"), "UnLocked ") << "vehicle 2 bought, gun 2 owned";
    }
}

// Visits the vehicles before the guns, to show that the grant comes with the gun selector's
// opening and reaches the other catalog.
TEST(GunSelector, ItsFirstVisitOwnsEntryOneOfBothCatalogs) {
    Garage g(withCoins(0));
    g.openVehicles();
    g.press(kVehicles + "/Next");
    EXPECT_EQ(g.text(kVehicles + "/Info/Price/Value"), "1000 ");
    EXPECT_FALSE(keys::getFlag(g.store(), keys::PlayerPurchased, 1)) << "not before the first visit";

    g.press(kVehicles + "/Back");
    g.press("GarageCanvas/EquipmentPanel/Gun");
    EXPECT_TRUE(keys::getFlag(g.store(), keys::PlayerPurchased, 1));
    g.press(kGuns + "/Back");
    g.press("GarageCanvas/EquipmentPanel/vehicle");
    // The selector reopens on entry 1; stepping away and back shows it afresh, now owned, and this
    // also stores the index checked below.
    g.press(kVehicles + "/Next");
    g.press(kVehicles + "/Previous");
    EXPECT_EQ(g.text(kVehicles + "/Info/Price/Value"), "UnLocked ");
    EXPECT_EQ(keys::getInt(g.store(), keys::VehicleIndex), 1);
}

// The equipment panel's buttons move between the panels and the display
// models follow: only the selector's own models are on the turntable.
TEST(EquipmentPanel, EveryButtonLeadsWhereItSaysWithTheRightModels) {
    Garage g(withCoins(0));
    g.openEquipment();
    EXPECT_FALSE(g.shown(kVehicleModels));
    EXPECT_FALSE(g.shown(kGunModels));

    g.press("GarageCanvas/EquipmentPanel/vehicle");
    EXPECT_FALSE(g.shown(garage_test::kEquipment));
    EXPECT_TRUE(g.shown(kVehicles));
    EXPECT_TRUE(g.shown(kVehicleModels));
    EXPECT_FALSE(g.shown(kGunModels));
    // Entry 0 is free, so Select is on screen although the player has no coins.
    g.press(kVehicles + "/Select");
    EXPECT_TRUE(g.shown(garage_test::kEquipment));
    EXPECT_FALSE(g.shown(kVehicleModels));

    g.press("GarageCanvas/EquipmentPanel/Gun");
    EXPECT_TRUE(g.shown(kGuns));
    EXPECT_TRUE(g.shown(kGunModels));
    EXPECT_FALSE(g.shown(kVehicleModels));
    g.press(kGuns + "/Back");
    EXPECT_FALSE(g.shown(kGunModels));

    // Where these two lead is the main menu's, wired by the scene.
    g.press("GarageCanvas/EquipmentPanel/ControlSelectionMenu");
    EXPECT_FALSE(g.shown(garage_test::kEquipment));
    // The panel the last button opens isn't part of this template, so the equipment panel is
    // switched on directly to reach its second exit.
    g.openEquipment();
    g.press("GarageCanvas/EquipmentPanel/Back");
    EXPECT_FALSE(g.shown(garage_test::kEquipment));
}

// There are three pictures of each kind, so 7 and -1 both lie outside the range and must fall back
// to picture 0. The row with 2 and 1 uses different indices, so swapping the two keys would show.
TEST(EquipmentPanel, ShowsThePictureOfTheStoredSelectionAndTheFirstForAnIndexNeverStored) {
    struct Case {
        int vehicleIndex, gunIndex, vehiclePicture, gunPicture;
    } cases[] = {{0, 0, 0, 0}, {2, 1, 2, 1}, {7, -1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vehicleIndex << " " << c.gunIndex);
        Garage g([&](core::SettingsStore& s) {
            keys::setInt(s, keys::VehicleIndex, c.vehicleIndex);
            keys::setInt(s, keys::GunIndex, c.gunIndex);
        });
        g.openEquipment();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(g.shown(garage_test::kEquipment + "/vehicle/Pictures/Vehicle" + std::to_string(i)), i == c.vehiclePicture);
            EXPECT_EQ(g.shown(garage_test::kEquipment + "/Gun/Pictures/Gun" + std::to_string(i)), i == c.gunPicture);
        }
    }
}

}  // namespace

namespace {

// The back key presses the shown panel's own way back, so the display models
// follow as they do for the button.
TEST(Garage, TheBackKeyLeavesEachPanelAsItsOwnButtonDoes) {
    struct Case {
        const char* what;
        std::function<void(Garage&)> open;
        std::string shownAfter, hiddenAfter;
    } cases[] = {
        {"vehicle selector", [](Garage& g) { g.openVehicles(); }, garage_test::kEquipment, kVehicleModels},
        {"gun selector", [](Garage& g) { g.openGuns(); }, garage_test::kEquipment, kGunModels},
        {"buy pop-up", [](Garage& g) { g.openVehicles(); g.press(kVehicles + "/Next"); g.press(kVehicles + "/Buy"); },
         kVehicleModels, kVehiclePopUp},
        {"not enough coins", [](Garage& g) { g.openGuns(); g.press(kGuns + "/Previous"); g.press(kGuns + "/Buy"); },
         kGunModels, kNotEnough},
        {"store", [](Garage& g) { g.openStore(); }, "", garage_test::kStore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Garage g(withCoins(1000));
        c.open(g);
        core::ScriptedInput keys;
        keys.keyPress(g.world().time.frameCount + 1, core::Key::Escape, g.world().time.frameCount + 2);
        g.world().input.setSource(&keys);
        g.world().stepFrames(3);
        g.world().input.setSource(nullptr);
        if (!c.shownAfter.empty()) {
            EXPECT_TRUE(g.shown(c.shownAfter));
        }
        EXPECT_FALSE(g.shown(c.hiddenAfter));
    }
}

}  // namespace
