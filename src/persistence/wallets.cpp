#include "persistence/wallets.hpp"

#include "core/input/input.hpp"
#include "core/store/settings_store.hpp"
#include "core/objects/world.hpp"
#include "persistence/keys.hpp"

#include <climits>
#include <string>

DM_REGISTER_COMPONENT(TotalCoins2);
DM_REGISTER_COMPONENT(TotalCoins);

namespace {

constexpr int kDevCoins2 = 10000;
constexpr int kDevCoins = 1000;

// -INT_MIN does not fit an int, so that one amount goes in two steps; both
// saturate at the same bound the single step would.
int subtractCoins(core::SettingsStore& store, int amount) {
    if (amount != INT_MIN) return keys::addInt(store, keys::TotalCoins, -amount);
    // -INT_MIN would be 2147483648, which is INT_MAX + 1, hence the two additions below. From a
    // total of 5 the first already stops at INT_MAX and the second stays there. The transaction
    // makes both land together.
    auto scope = store.transaction();
    keys::addInt(store, keys::TotalCoins, INT_MAX);
    const int total = keys::addInt(store, keys::TotalCoins, 1);
    scope.commit();
    return total;
}

// Developer shortcuts exist only in development builds: on a desktop a
// player's stray key would otherwise hand out coins or erase all progress.
bool devKeyDown(const core::World& world, core::Key key) {
    // The build flag is tested first, so other builds never look at the key.
    return world.options().devBuild && world.input.getKeyDown(key);
}

}  // namespace

// ---- TotalCoins2

void TotalCoins2::Start() {
    UpdateCoins();
    // Class-wide, so the instance that started last is the one found here.
    Static = this;
}

void TotalCoins2::Update() {
    if (devKeyDown(world(), core::Key::P)) AddCoins(kDevCoins2);
    if (devKeyDown(world(), core::Key::Q)) world().store().deleteAll();
}

void TotalCoins2::UpdateCoins() {
    totalCoins = keys::getInt(world().store(), keys::TotalCoins);
    if (core::Text* text = TotalCoinstext.get()) text->text = std::to_string(keys::getInt(world().store(), keys::TotalCoins));
}

void TotalCoins2::AddCoins(int AddingCoins) {
    keys::addInt(world().store(), keys::TotalCoins, AddingCoins);
    UpdateCoins();
}

void TotalCoins2::SubtractCoins(int SubtractingCoins) {
    // The amount is negated on the way, so a negative one adds coins.
    subtractCoins(world().store(), SubtractingCoins);
    UpdateCoins();
}

// Reads the store instead of the copy, so it also sees coins changed through the other wallet.
int TotalCoins2::getCoinCount() const { return keys::getInt(world().store(), keys::TotalCoins); }

void TotalCoins2::ClearCoins() { world().store().deleteAll(); }

// ---- TotalCoins

void TotalCoins::Start() {
    staticInstance = this;
    UpdateCoins();
}

void TotalCoins::Update() {
    if (devKeyDown(world(), core::Key::G)) AddCoins(kDevCoins);
    if (devKeyDown(world(), core::Key::D)) world().store().deleteAll();
}

void TotalCoins::UpdateCoins() {
    totalCoins = keys::getInt(world().store(), keys::TotalCoins);
    if (core::TextMesh* text = coinsTxt.get()) text->text = std::to_string(totalCoins);
}

void TotalCoins::AddCoins(int coins) {
    keys::addInt(world().store(), keys::TotalCoins, coins);
    UpdateCoins();
}

void TotalCoins::deductCoins(int coins) {
    subtractCoins(world().store(), coins);
    UpdateCoins();
}

int TotalCoins::getCoinCount() const { return keys::getInt(world().store(), keys::TotalCoins); }

void TotalCoins::ClearCoins() {
    world().store().deleteAll();
    // The key is gone by now, so this reads the default 0 into the copy and the text.
    UpdateCoins();
}

void TotalCoins2::describe(core::Describe<TotalCoins2>& d) {
    d.field("TotalCoinstext", &TotalCoins2::TotalCoinstext)
        .field("totalCoins", &TotalCoins2::totalCoins)
        .method("UpdateCoins", &TotalCoins2::UpdateCoins)
        .method("AddCoins", &TotalCoins2::AddCoins)
        .method("SubtractCoins", &TotalCoins2::SubtractCoins)
        .method("ClearCoins", &TotalCoins2::ClearCoins);

}

void TotalCoins::describe(core::Describe<TotalCoins>& d) {
    d.field("totalCoins", &TotalCoins::totalCoins)
        .field("coinsTxt", &TotalCoins::coinsTxt)
        .method("UpdateCoins", &TotalCoins::UpdateCoins)
        .method("AddCoins", &TotalCoins::AddCoins)
        .method("deductCoins", &TotalCoins::deductCoins)
        .method("ClearCoins", &TotalCoins::ClearCoins);

}
