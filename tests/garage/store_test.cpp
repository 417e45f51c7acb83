// The nitrous store through the garage template.
#include "garage/store_menu.hpp"
#include "garage_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using garage_test::Garage;
using garage_test::kStore;
using garage_test::kStoreNotEnough;

const std::string kRow1 = kStore + "/Row1/Info";

// Rows and slots are both counted from 1, as in the object names.
bool slotShown(Garage& g, int row, int slot) {
    return g.shown(kStore + "/Row" + std::to_string(row) + "/Info/Slots/Slot" + std::to_string(slot) + "/Charge");
}

TEST(NitrousStore, FourChargesAtRisingPricesThenAFifthPressDoesNothing) {
    // Exactly the price of four charges: 100 + 200 + 300 + 400 = 1000, so the last purchase also
    // covers spending down to zero.
    Garage g([](core::SettingsStore& s) { keys::setInt(s, keys::TotalCoins, 1000); });
    g.openStore();
    const int coinsAfter[] = {900, 700, 400, 0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The price is read before the press, so pass i = 2 expects "300" and leaves 700 - 300 =
        // 400 coins.
        EXPECT_EQ(g.text(kRow1 + "/Nitrous1/Price"), std::to_string(100 * (i + 1)));
        g.press(kRow1 + "/Nitrous1");
        EXPECT_EQ(g.coinsStored(), coinsAfter[i]);
        EXPECT_EQ(g.coinText(), std::to_string(coinsAfter[i]));
        // After the press in pass i = 1, slots 1 and 2 show their charge while 3 and 4 stay empty.
        for (int slot = 1; slot <= 4; ++slot) EXPECT_EQ(slotShown(g, 1, slot), slot <= i + 1) << "slot " << slot;
    }
    EXPECT_EQ(keys::getInt(g.store(), keys::Nitrous1), 4);
    // The price rises after the fourth purchase as well, so a sold-out row is left at 500.
    EXPECT_EQ(g.store().getInt("Nitrous1Cost", 0), 500);
    EXPECT_EQ(g.text(kRow1 + "/Nitrous1/Price"), "500");

    // With 5000 coins the fifth press can only be refused because of the count, not for lack of
    // money. The snapshot is taken after this change so that it covers the press alone.
    keys::setInt(g.store(), keys::TotalCoins, 5000);
    const auto before = g.snapshot();
    g.press(kRow1 + "/Nitrous1");
    EXPECT_EQ(g.snapshot(), before) << "four is the most a vehicle takes";
    EXPECT_TRUE(g.shown(kStore));
    EXPECT_FALSE(g.shown(kStoreNotEnough));
    // The log line shows that the press reached the store, so the unchanged snapshot is not due to
    // a missed button.
    EXPECT_TRUE(g.tw.capture->contains("Clicked on buy item1"));
}

TEST(NitrousStore, TooFewCoinsShowTheMessageAndOkReturnsToTheStore) {
    Garage g([](core::SettingsStore& s) {
        // 150 coins would pay a first charge at 100 but not the second at 200, which is where this
        // vehicle stands with one charge bought.
        keys::setInt(s, keys::TotalCoins, 150);
        keys::setInt(s, keys::Nitrous2, 1);
        s.setInt("Nitrous2Cost", 200);
    });
    g.openStore();
    EXPECT_TRUE(slotShown(g, 2, 1)) << "charges bought earlier show when the store starts";
    const auto before = g.snapshot();
    g.press(kStore + "/Row2/Info/Nitrous2");
    // A refused purchase must leave coins, count and price as they were and only swap the panels.
    EXPECT_EQ(g.snapshot(), before);
    EXPECT_TRUE(g.shown(kStoreNotEnough));
    EXPECT_FALSE(g.shown(kStore));

    g.press(kStoreNotEnough + "/Card/Ok");
    EXPECT_FALSE(g.shown(kStoreNotEnough));
    EXPECT_TRUE(g.shown(kStore)) << "not an empty screen";
}

TEST(NitrousStore, OnlyTheSecondVehiclesPriceHasALeadingBlank) {
    Garage g;
    g.openStore();
    EXPECT_EQ(g.text(kStore + "/Row1/Info/Nitrous1/Price"), "100");
    // The blank is part of the expected text, and the row 2 prices in the edited-store test below
    // carry it as well.
    EXPECT_EQ(g.text(kStore + "/Row2/Info/Nitrous2/Price"), " 100");
    EXPECT_EQ(g.text(kStore + "/Row3/Info/Nitrous3/Price"), "100");
}

TEST(NitrousStore, BackReturnsToTheMainMenu) {
    Garage g;
    core::GameObject* mainMenu = g.world().createObject("MainMenu");
    // It starts hidden, so finding it active at the end shows that Back turned it on.
    mainMenu->SetActive(false);
    g.root->GetComponent<StoreMenu>()->mainMenuParent = mainMenu;
    g.openStore();
    g.press(kStore + "/Back");
    EXPECT_FALSE(g.shown(kStore));
    EXPECT_TRUE(mainMenu->activeSelf());
}

// Holding D erases the whole store, once per frame, only in a development
// build and only while the store shows.
TEST(NitrousStore, TheDeveloperEraseKeyActsOnlyInADevelopmentBuildOnTheStoreScreen) {
    // Each of the last two cases takes away one condition of the first, so either one missing must
    // be enough to keep the store.
    struct Case {
        bool devBuild, storeShown, erased;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dev " << c.devBuild << " shown " << c.storeShown);
        core::WorldOptions options;
        options.devBuild = c.devBuild;
        Garage g([](core::SettingsStore& s) { keys::setInt(s, keys::TotalCoins, 777); }, {}, options);
        if (c.storeShown) g.openStore();
        // From here on `keys` means this object and hides the namespace of the same name, so calls
        // to the store helpers have to come before it.
        core::ScriptedInput keys;
        // The key goes down in the next frame and up two frames later. The four frames stepped
        // below cover both.
        keys.keyPress(g.world().time.frameCount + 1, core::Key::D, g.world().time.frameCount + 3);
        g.world().input.setSource(&keys);
        g.world().stepFrames(4);
        EXPECT_EQ(g.store().hasKey("TotalCoins"), !c.erased);
        // The scripted input dies at the end of the pass, before the garage does, so the world
        // must let go of its pointer first.
        g.world().input.setSource(nullptr);
    }
}

// A store edited outside the game: nothing crashes, no price goes negative,
// no purchase goes through without its coins.
TEST(NitrousStore, AnEditedStoreShowsTheNearestSoundState) {
    struct Case {
        // The case's name for the failure trace. The pair below it is written to the store before
        // the menu starts.
        const char* what;
        const char* key;
        int value;
        int coins;
        const char* price;   // row 2's price text
        int coinsAfter;      // after one press of "Nitrous2"
    } cases[] = {
        {"negative price", "Nitrous2Cost", -100, 1000, " 100", 900},
        {"price far above the last", "Nitrous2Cost", 99999, 1000, " 100", 900},
        {"count above four reads as sold out", "Nitrous2", 9, 1000, " 500", 1000},
        {"negative total", "TotalCoins", -50, -50, " 100", -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Garage g([&](core::SettingsStore& s) {
            // The coins go in first, so a case whose key is "TotalCoins" has the last word on that
            // value.
            keys::setInt(s, keys::TotalCoins, c.coins);
            s.setInt(c.key, c.value);
        });
        g.openStore();
        // Both bad prices fall back to 100, so 1000 coins become 900 after a press. A count of 9
        // is treated like four: the row shows 500 and the press takes nothing.
        EXPECT_EQ(g.text(kStore + "/Row2/Info/Nitrous2/Price"), c.price);
        g.press(kStore + "/Row2/Info/Nitrous2");
        EXPECT_EQ(g.store().getInt("TotalCoins", 0), c.coinsAfter);
        // The default of 100 lets a price that is not stored pass, and a stored one must not be
        // below the first price.
        EXPECT_GE(g.store().getInt("Nitrous2Cost", 100), 100);
    }
}

}  // namespace
