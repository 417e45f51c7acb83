// Purchases are one store transaction: a game killed at any moment leaves the
// save as it was before a purchase or as it is after it.
#include "core/platform/log.hpp"
#include "core/store/settings_store.hpp"
#include "garage/purchase.hpp"
#include "persistence/keys.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Checks that a purchase reaches the save file whole or not at all, by killing a forked process
// that is buying and reopening its file. The child reports steps through a pipe; the parent kills
// it, waits for its end and then tests the coins against what is owned. That sum works because
// resetSave puts every round on the same known start. The last test needs no process and checks
// prices and results on a store in memory.
constexpr int kStartCoins = 100000;

// The reset is one transaction for the same reason a purchase is: a kill between two of its writes
// could otherwise leave full coins beside old charges, and consistency() would blame a purchase.
void resetSave(core::SettingsStore& store) {
    auto scope = store.transaction();
    keys::setInt(store, keys::TotalCoins, kStartCoins);
    keys::setInt(store, keys::Nitrous1, 0);
    keys::setInt(store, keys::Nitrous1Cost, 100);
    keys::setInt(store, keys::PlayerPurchased, 1, 0);
    keys::setInt(store, keys::PlayerPurchased, 2, 0);
    scope.commit();
}

// Buys four nitrous charges, then vehicles 1 and 2, then starts over; one
// byte down the pipe after each step, for ever.
[[noreturn]] void shopForever(const std::string& path, int progress) {
    core::Log log;
    auto store = core::SettingsStore::open(path, log);
    resetSave(*store);
    for (;;) {
        // The next step is chosen from the store alone. One round is four charges, two vehicles
        // and a reset, seven steps in all, and costs 100 + 200 + 300 + 400 + 1000 + 3000 = 5000
        // coins.
        if (keys::getInt(*store, keys::Nitrous1) < garage::kNitrousChargesForSale) garage::buyNitrousCharge(*store, 0);
        else if (!keys::getFlag(*store, keys::PlayerPurchased, 1)) garage::buyCatalogEntry(*store, 1, 1000);
        else if (!keys::getFlag(*store, keys::PlayerPurchased, 2)) garage::buyCatalogEntry(*store, 2, 3000);
        else resetSave(*store);
        const char step = 's';
        // _exit ends the forked copy without running the exit handlers it inherited from the test
        // program.
        if (write(progress, &step, 1) != 1) _exit(2);
    }
}

// What the coins must be for what is owned, if every purchase was whole.
std::string consistency(const core::SettingsStore& store) {
    const int charges = keys::getInt(store, keys::Nitrous1);
    const bool first = keys::getFlag(store, keys::PlayerPurchased, 1), second = keys::getFlag(store, keys::PlayerPurchased, 2);
    // Charge n costs 100 times n, so the sum is a triangular number: 2 charges cost 100 * 2 * 3 /
    // 2 = 300, and the next one must then be priced at 300.
    const int spent = 100 * charges * (charges + 1) / 2 + (first ? 1000 : 0) + (second ? 3000 : 0);
    const int coins = keys::getInt(store, keys::TotalCoins);
    const int price = store.getInt("Nitrous1Cost", 100);
    if (coins != kStartCoins - spent || price != 100 * (charges + 1))
        return "coins " + std::to_string(coins) + ", charges " + std::to_string(charges) + ", next price " +
               std::to_string(price) + ", vehicle 1 " + (first ? "owned" : "not owned") + ", vehicle 2 " +
               (second ? "owned" : "not owned");
    // Empty means consistent; otherwise the text names the state found, and the test's comparison
    // with "" prints it.
    return {};
}

TEST(Purchases, AKillAtAnyMomentLeavesTheSaveBeforeOrAfterAPurchase) {
    const std::string path = ::testing::TempDir() + "garage-kill-" + std::to_string(getpid()) + ".db";
    // At least one step is awaited, so the child's first reset is committed before the kill. With
    // seven steps to a round, the counts fall at different places in it: 3 is among the charges, 6
    // is after both vehicles, 21 and 28 are after a reset.
    for (int stepsBeforeKill : {1, 3, 6, 10, 15, 21, 28}) {
        SCOPED_TRACE(stepsBeforeKill);
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            shopForever(path, pipeEnds[1]);
        }
        // The parent must give up its copy of the write end, or read() would wait for ever instead
        // of reporting the end if the child died early.
        close(pipeEnds[1]);
        char step = 0;
        for (int i = 0; i < stepsBeforeKill; ++i) ASSERT_EQ(read(pipeEnds[0], &step, 1), 1) << "the shopper stopped";
        // The shopper is somewhere inside its next steps now.
        kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure the child is gone before its file is opened again, and collects the
        // status that tells a kill from an _exit.
        waitpid(child, &status, 0);
        close(pipeEnds[0]);
        ASSERT_TRUE(WIFSIGNALED(status));

        core::Log log;
        auto store = core::SettingsStore::open(path, log);
        EXPECT_EQ(consistency(*store), "");
    }
    // The store may leave side files next to the main one; remove() just returns false for a name
    // that doesn't exist.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

// Dies between the two halves of a purchase: the flag is written, the coins
// are taken, and the process is gone before the transaction ends.
TEST(Purchases, AKillBetweenTheFlagAndTheCoinsLeavesNeither) {
    const std::string path = ::testing::TempDir() + "garage-half-" + std::to_string(getpid()) + ".db";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        core::Log log;
        auto store = core::SettingsStore::open(path, log);
        resetSave(*store);
        // The price of 1000 is well within the starting coins, so the purchase goes through to the
        // second function, which writes the flag and kills its own process while the transaction
        // is open.
        garage::purchase(
            *store, [](const core::SettingsStore&) { return std::optional<int>(1000); },
            [](core::SettingsStore& s) {
                keys::setInt(s, keys::PlayerPurchased, 1, 1);
                raise(SIGKILL);
            });
        // Reached only if the kill didn't happen; the parent then sees a normal exit and its
        // WIFSIGNALED check fails.
        _exit(3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    core::Log log;
    auto store = core::SettingsStore::open(path, log);
    // The reset had committed a 0 for this flag, so reading it as unset shows that the 1 written
    // before the kill was dropped.
    EXPECT_FALSE(keys::getFlag(*store, keys::PlayerPurchased, 1));
    EXPECT_EQ(keys::getInt(*store, keys::TotalCoins), kStartCoins);
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

TEST(Purchases, ThePriceIsCheckedAgainstTheStoredTotal) {
    core::Log log;
    auto store = core::SettingsStore::open(":memory:", log);
    keys::setInt(*store, keys::TotalCoins, 999);
    EXPECT_EQ(garage::buyCatalogEntry(*store, 1, 1000), garage::PurchaseResult::TooFewCoins);
    // No price was stored beforehand, so the first charge costs 100: 999 - 100 = 899.
    EXPECT_EQ(garage::buyNitrousCharge(*store, 0).result, garage::PurchaseResult::Bought);
    EXPECT_EQ(keys::getInt(*store, keys::TotalCoins), 899);
    keys::setInt(*store, keys::TotalCoins, 1000);
    EXPECT_EQ(garage::buyCatalogEntry(*store, 1, 1000), garage::PurchaseResult::Bought);
    EXPECT_EQ(keys::getInt(*store, keys::TotalCoins), 0);
    // The coins are put back so that the refusal is due to the entry being owned and not to the
    // price.
    keys::setInt(*store, keys::TotalCoins, 1000);
    EXPECT_EQ(garage::buyCatalogEntry(*store, 1, 1000), garage::PurchaseResult::NothingToBuy) << "owned already";
    EXPECT_EQ(garage::buyCatalogEntry(*store, 0, 0), garage::PurchaseResult::NothingToBuy) << "no flag below 1";
    EXPECT_EQ(keys::getInt(*store, keys::TotalCoins), 1000);
}

}  // namespace
