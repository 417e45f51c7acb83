/*
 * Runs two wallet components against one stored total and checks what a change does to the store,
 * to a wallet's own copy and to the text it shows. These can drift apart: adding and subtracting
 * start from the stored total and refresh copy and text, while a write made past the wallet leaves
 * both as they were until the next refresh. The tests therefore look at stored(), totalCoins and
 * the text separately. The last ones press the keys that only a development build answers to.
 */
#include "persistence/wallets.hpp"

#include "core/input/input.hpp"
#include "persistence/keys.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

#include <climits>

namespace {

using testing_support::TestWorld;

// A scene with both wallets, each showing its total, started.
struct Wallets {
    // A negative storedCoins writes nothing, leaving the store without the key, while 0 stores a
    // real zero. The coins go in before the wallets start, because that is when they are first
    // shown.
    explicit Wallets(bool devBuild = false, int storedCoins = -1) : tw(options(devBuild)) {
        if (storedCoins >= 0) keys::setInt(*tw.store, keys::TotalCoins, storedCoins);
        tw->input.setSource(&script);
        auto* menu = tw->createObject("Menu");
        uiText = menu->AddComponent<core::Text>();
        meshText = menu->AddComponent<core::TextMesh>();
        wallet2 = menu->AddComponent<TotalCoins2>();
        wallet2->TotalCoinstext = uiText;
        legacy = menu->AddComponent<TotalCoins>();
        legacy->coinsTxt = meshText;
        // Comes after the text fields are set, so that the starting wallets have somewhere to show
        // their totals.
        tw->step();
    }

    // Static because it is called to build tw, the first member, before the rest of the struct
    // exists.
    static core::WorldOptions options(bool devBuild) {
        core::WorldOptions o;
        o.devBuild = devBuild;
        return o;
    }

    // Holds `key` down during the next frame, then steps it.
    void press(core::Key key) {
        // The release is scripted for the frame after, so the single step below sees only the key
        // going down.
        const int64_t next = tw->time.frameCount + 1;
        script.keyPress(next, key, next + 1);
        tw->step();
    }

    // A missing total and a negative one both come back as 0 here, so tests that care about the
    // difference ask hasKey.
    int stored() const { return keys::getInt(*tw.store, keys::TotalCoins); }

    TestWorld tw;
    core::ScriptedInput script;
    core::Text* uiText = nullptr;
    core::TextMesh* meshText = nullptr;
    TotalCoins2* wallet2 = nullptr;
    TotalCoins* legacy = nullptr;
};

TEST(Wallets, EmptyStoreShowsZeroAndSetsTheClassWideReferences) {
    Wallets w;
    EXPECT_EQ(w.uiText->text, "0");
    EXPECT_EQ(w.meshText->text, "0");
    EXPECT_EQ(w.wallet2->totalCoins, 0);
    EXPECT_EQ(TotalCoins2::Static.get(), w.wallet2);
    EXPECT_EQ(TotalCoins::staticInstance.get(), w.legacy);
    EXPECT_FALSE(w.tw.store->hasKey("TotalCoins")) << "showing the total writes no default";
}

TEST(Wallets, AddAndSubtractWriteTheStoreAndRefreshTheDisplay) {
    Wallets w(false, 1000);
    w.wallet2->AddCoins(250);
    EXPECT_EQ(w.stored(), 1250);
    EXPECT_EQ(w.uiText->text, "1250");
    w.wallet2->SubtractCoins(300);
    EXPECT_EQ(w.stored(), 950);
    EXPECT_EQ(w.wallet2->totalCoins, 950);
    EXPECT_EQ(w.uiText->text, "950");

    // This wallet must start from the stored 950: 950 + 50 - 500 = 500. Its own copy, still 1000
    // from the start, would lead to 550.
    w.legacy->AddCoins(50);
    w.legacy->deductCoins(500);
    EXPECT_EQ(w.stored(), 500);
    EXPECT_EQ(w.legacy->totalCoins, 500);
    EXPECT_EQ(w.meshText->text, "500");
}

TEST(Wallets, TotalsSaturateInsteadOfWrappingRound) {
    struct Case {
        int start;
        int amount;
        bool subtract;
        int expected;
    };
    // Taking INT_MIN from 0 would give 2147483648, one more than INT_MAX, hence the cap.
    const Case cases[] = {
        {1000, INT_MAX, false, INT_MAX},
        {0, INT_MIN, true, INT_MAX},   // -INT_MIN does not fit an int
        {5, INT_MIN, true, INT_MAX},
        {-5, 10, false, 10},  // a negative total counts as none
    };
    for (const Case& c : cases) {
        Wallets w(false, 0);
        // Written past the constructor, which would take the -5 of the last case to mean no stored
        // total.
        keys::setInt(*w.tw.store, keys::TotalCoins, c.start);
        if (c.subtract) w.wallet2->SubtractCoins(c.amount);
        else w.wallet2->AddCoins(c.amount);
        EXPECT_EQ(w.stored(), c.expected) << c.start << (c.subtract ? " - " : " + ") << c.amount;
        EXPECT_EQ(w.uiText->text, std::to_string(c.expected));
    }
}

TEST(Wallets, ANegativeStoredTotalShowsAndCountsAsNone) {
    Wallets w(false, 0);
    keys::setInt(*w.tw.store, keys::TotalCoins, -250);
    // The wallets do not notice a direct write by themselves, so both are told to read the store
    // again.
    w.wallet2->UpdateCoins();
    w.legacy->UpdateCoins();
    EXPECT_EQ(w.wallet2->totalCoins, 0);
    EXPECT_EQ(w.uiText->text, "0");
    EXPECT_EQ(w.meshText->text, "0");
    EXPECT_EQ(w.legacy->getCoinCount(), 0);
    // Counts from 0 and not from the stored -250, which would give -150.
    w.wallet2->AddCoins(100);
    EXPECT_EQ(w.uiText->text, "100");
}

TEST(Wallets, ClearCoinsOfTheMenuWalletLeavesItsCopyAndTextStale) {
    Wallets w(false, 700);
    // Stored only as a witness that clearing the coins takes other keys with it.
    keys::setInt(*w.tw.store, keys::VehicleIndex, 2);
    w.wallet2->ClearCoins();
    EXPECT_FALSE(w.tw.store->hasKey("TotalCoins"));
    EXPECT_EQ(keys::getInt(*w.tw.store, keys::VehicleIndex), 0) << "the whole store goes, not only the coins";
    EXPECT_EQ(w.wallet2->totalCoins, 700);
    EXPECT_EQ(w.uiText->text, "700");
    // Reads the store, so it disagrees with the copy, which still holds 700.
    EXPECT_EQ(w.wallet2->getCoinCount(), 0);
}

TEST(Wallets, ClearCoinsOfTheLegacyWalletShowsZero) {
    Wallets w(false, 700);
    w.legacy->ClearCoins();
    EXPECT_FALSE(w.tw.store->hasKey("TotalCoins"));
    // Unlike the menu wallet, this one refreshes its copy and text after erasing, and does so
    // without writing the key back.
    EXPECT_EQ(w.legacy->totalCoins, 0);
    EXPECT_EQ(w.meshText->text, "0");
}

TEST(Wallets, PriceCheckAfterBankingElsewhereUsesTheOldCopy) {
    Wallets w(false, 100);
    keys::addInt(*w.tw.store, keys::TotalCoins, 37);  // the score card banks a run's cash
    // A whole frame passes to show that the wallets do not follow the store on their own; only
    // getCoinCount sees 100 + 37 = 137.
    w.tw->step();
    EXPECT_EQ(w.wallet2->totalCoins, 100);
    EXPECT_EQ(w.uiText->text, "100");
    EXPECT_EQ(w.wallet2->getCoinCount(), 137);
    EXPECT_EQ(w.legacy->getCoinCount(), 137);
}

TEST(Wallets, DeveloperKeysActOnlyInADevelopmentBuild) {
    struct Case {
        bool devBuild;
        core::Key key;
        int expectedStored;
        bool storeErased;
    };
    // From 500, P adds 10000 and G adds 1000 in total, although both wallets are in the scene; Q
    // and D erase the store.
    const Case cases[] = {
        {true, core::Key::P, 10500, false},  {true, core::Key::G, 1500, false},
        {true, core::Key::Q, 0, true},       {true, core::Key::D, 0, true},
        {false, core::Key::P, 500, false},   {false, core::Key::G, 500, false},
        {false, core::Key::Q, 500, false},   {false, core::Key::D, 500, false},
    };
    for (const Case& c : cases) {
        Wallets w(c.devBuild, 500);
        w.press(c.key);
        SCOPED_TRACE(std::string(core::keyName(c.key)) + (c.devBuild ? " dev" : " release"));
        EXPECT_EQ(w.stored(), c.expectedStored);
        // An erased total and a stored zero both read as 0, so the key itself is checked.
        EXPECT_EQ(!w.tw.store->hasKey("TotalCoins"), c.storeErased);
        if (c.storeErased) {
            EXPECT_EQ(w.uiText->text, "500") << "erasing by key refreshes nothing";
            EXPECT_EQ(w.meshText->text, "500");
        }
    }
}

TEST(Wallets, AddKeyRunsBeforeTheEraseKeyInOneFrame) {
    Wallets w(true, 500);
    const int64_t next = w.tw->time.frameCount + 1;
    // In frame order: the script sorts only what it holds before its first poll.
    for (core::Key key : {core::Key::P, core::Key::Q}) w.script.add({next, core::InputEvent::Type::KeyDown, key});
    for (core::Key key : {core::Key::P, core::Key::Q}) w.script.add({next + 1, core::InputEvent::Type::KeyUp, key});
    w.tw->step();
    EXPECT_FALSE(w.tw.store->hasKey("TotalCoins"));
    // The text proves the order: 500 + 10000 was shown, then the erase left it stale. Erasing
    // first would have ended with 10000 stored and shown.
    EXPECT_EQ(w.uiText->text, "10500");
}

}  // namespace
