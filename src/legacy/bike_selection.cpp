/*
 * Runs the bike choice screen: Update takes keys and pointer releases, onRelease maps the name of
 * the object hit to an action, and showBike redraws models, buttons and price after each change of
 * index. BIKEIndex is class-wide because the purchase dialog marks that bike as bought. The price
 * travels the same way, through buyPopUP::BIKECost, and ownership is read back from the store.
 */
#include "legacy/bike_selection.hpp"

#include "core/objects/world.hpp"
#include "legacy/buy_pop_up.hpp"
#include "legacy/ray_pick.hpp"
#include "persistence/keys.hpp"
#include "persistence/wallets.hpp"
#include "run/scene_refs.hpp"
#include "sound/sound_controller.hpp"

#include <fmt/format.h>

#include <string_view>

namespace {

constexpr float kRayLength = 500;

void click() {
    if (SoundController* sound = SoundController::Static.get()) sound->PlayClickSound();
}

// Prefers the count of a live wallet and falls back to the stored figure when the scene has none.
int coins(core::World& world) {
    if (const TotalCoins* wallet = TotalCoins::staticInstance.get()) return wallet->getCoinCount();
    return keys::getInt(world.store(), keys::TotalCoins);
}

}  // namespace

void BIKESelection::Start() {
    // The index is class-wide and may not fit this scene's list: with 5 bikes, 7 becomes 0.
    BIKEIndex = validIndex(BIKEIndex, static_cast<int>(BIKEs.size()));
    showBike();
}

void BIKESelection::Update() {
    // Stands before the checks below, so the table turns even while the screen is hidden.
    if (core::GameObject* table = turntable.get()) table->transform.rotate(core::kUp, turnSpeed * world().time.deltaTime);
    // Not in the frame the screen comes back: that press or back key closed the screen above it.
    const int64_t frame = world().time.frameCount;
    const core::GameObject* screen = BIKESelectionMenu.get();
    // While the screen is hidden this keeps moving up to the current frame. If frame 100 is the
    // last hidden one, 101 only refreshes the display and 102 is the first to take input. An unset
    // BIKESelectionMenu counts as hidden.
    if (!screen || !screen->activeInHierarchy()) hiddenFrame_ = frame;
    if (frame <= hiddenFrame_) return;
    // Back from a purchase: show what is owned now.
    if (frame == hiddenFrame_ + 1) {
        showBike();
        return;
    }
    const core::Input& input = world().input;
    if (input.pointerUp()) onRelease(input.pointerPosition());
    if (input.getKeyDown(core::Key::RightArrow)) Next();
    if (input.getKeyDown(core::Key::LeftArrow)) Previous();
    // Play does not test ownership itself, so the test is made here and again in onRelease.
    if (input.getKeyDown(core::Key::Return) && isOwned(BIKEIndex)) Play();
    if (input.backPressed()) back();
}

void BIKESelection::back() {
    click();
    world().loadScene(backScene);
}

bool BIKESelection::isOwned(int index) const {
    // The first bike needs no stored flag; any other is owned only when its flag is exactly 1.
    return index == 0 || keys::getInt(world().store(), keys::BikePurchased, index) == 1;
}

void BIKESelection::Next() {
    if (BIKEs.empty()) return;
    BIKEIndex = (BIKEIndex + 1) % static_cast<int>(BIKEs.size());
    showBike();
}

void BIKESelection::Previous() {
    if (BIKEs.empty()) return;
    const int count = static_cast<int>(BIKEs.size());
    // Adding count first keeps the remainder from going negative: with 4 bikes, index 0 gives 3 %
    // 4 = 3, whereas -1 % 4 would be -1.
    BIKEIndex = (BIKEIndex + count - 1) % count;
    showBike();
}

void BIKESelection::showBike() {
    for (size_t i = 0; i < BIKEs.size(); ++i) setActiveIfSet(BIKEs[i], static_cast<int>(i) == BIKEIndex);
    const bool owned = isOwned(BIKEIndex);
    setActiveIfSet(playButton, owned);
    setActiveIfSet(buyButton, !owned);
    // A bike beyond the end of the price list costs 0, the same rule onRelease applies when
    // buying.
    const int price = static_cast<size_t>(BIKEIndex) < BIKEPrices.size() ? BIKEPrices[static_cast<size_t>(BIKEIndex)] : 0;
    if (core::TextMesh* text = priceText.get()) text->text = owned ? "OWNED" : fmt::format("{} COINS", price);
}

void BIKESelection::Play() {
    click();
    if (nextMenu) {
        setActiveIfSet(nextMenu, true);
        setActiveIfSet(BIKESelectionMenu, false);
        return;
    }
    setActiveIfSet(loadingCover, true);
    // The cover goes up before the load starts and comes down again if loadScene reports failure,
    // so the player is not left behind it.
    if (!world().loadScene("LoadingScene")) setActiveIfSet(loadingCover, false);
}

void BIKESelection::onRelease(const core::Vec2& pointer) {
    core::GameObject* hit = pickObject(uiCamera.get(), pointer, kRayLength);
    if (!hit) return;
    // Objects are told apart by name alone, so renaming a button in the scene disconnects it. Play
    // and Buy have opposite ownership conditions, and a hit on the wrong one does nothing.
    const std::string_view name = hit->name;
    if (name == "Next") {
        click();
        Next();
    } else if (name == "Previous") {
        click();
        Previous();
    } else if (name == "Play" && isOwned(BIKEIndex)) {
        Play();
    } else if (name == "Buy" && !isOwned(BIKEIndex)) {
        click();
        const int price = static_cast<size_t>(BIKEIndex) < BIKEPrices.size() ? BIKEPrices[static_cast<size_t>(BIKEIndex)] : 0;
        // Having exactly the price is enough: 100 coins buy a bike at 100.
        const bool affordable = coins(world()) >= price;
        // Must be set before the dialog is activated, because buyPopUP::OnEnable writes this
        // figure into its text.
        buyPopUP::BIKECost = price;
        setActiveIfSet(affordable ? buyPopUPMenu : freeCoinsMenu, true);
        setActiveIfSet(BIKESelectionMenu, false);
    } else if (name == "Back") {
        back();
    } else if (name == "Store") {
        click();
        setActiveIfSet(storeMenu, true);
        setActiveIfSet(BIKESelectionMenu, false);
    }
}

void BIKESelection::describe(core::Describe<BIKESelection>& d) {
    using T = BIKESelection;
    d.field("BIKEs", &T::BIKEs)
        .field("BIKEPrices", &T::BIKEPrices)
        .field("uiCamera", &T::uiCamera)
        .field("buyPopUPMenu", &T::buyPopUPMenu)
        .field("freeCoinsMenu", &T::freeCoinsMenu)
        .field("storeMenu", &T::storeMenu)
        .field("BIKESelectionMenu", &T::BIKESelectionMenu)
        .field("playButton", &T::playButton)
        .field("buyButton", &T::buyButton)
        .field("priceText", &T::priceText)
        .field("loadingCover", &T::loadingCover)
        .field("turntable", &T::turntable)
        .field("turnSpeed", &T::turnSpeed)
        .field("nextMenu", &T::nextMenu)
        .field("backScene", &T::backScene)
        .method("Next", &T::Next)
        .method("Previous", &T::Previous)
        .method("Play", &T::Play);
}

DM_REGISTER_COMPONENT(BIKESelection);
