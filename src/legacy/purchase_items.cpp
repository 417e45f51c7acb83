/*
 * Runs the item store through 3D buttons. A press only tints the button under the pointer; the
 * release picks again and does the buying or goes back to the menu. Both purchases check price and
 * limit first, then go through buy, which takes the coins and adds one unit in a single
 * transaction. The count text and the magnet indicators change only after buy reports success.
 */
#include "legacy/purchase_items.hpp"

#include "core/objects/world.hpp"
#include "flow/menu_sounds.hpp"
#include "flow/panels.hpp"
#include "legacy/ray_pick.hpp"
#include "persistence/keys.hpp"
#include "persistence/wallets.hpp"
#include "core/store/settings_store.hpp"

#include <array>

namespace {

// State 0 is the released look and 1 the pressed one. A missing renderer or a list too short for
// the state leaves the colour as it is.
void paint(const core::Ref<core::MeshRenderer>& renderer, const ButtonTextures& textures, size_t state) {
    core::MeshRenderer* target = renderer.get();
    if (target && state < textures.size()) target->color = textures[state];
}

int coins() {
    const TotalCoins* wallet = TotalCoins::staticInstance.get();
    // Without a wallet the player counts as having no coins, so anything with a positive price is
    // refused.
    return wallet ? wallet->getCoinCount() : 0;
}

}  // namespace

void PurchaseItems::Start() {
    if (core::TextMesh* text = NitrousCountTxt.get())
        text->text = std::to_string(keys::getInt(world().store(), keys::NitrousCount));
    // A level the store never sells (edited by hand) leaves the indicators as the scene has them.
    const int level = keys::getInt(world().store(), keys::MagnetCount);
    if (level >= 0 && level <= kMostMagnets) showMagnets(level);
}

void PurchaseItems::showMagnets(int level) {
    // Listed in the order they light up: level 2 shows the first two and hides the others.
    const std::array indicators{MagnetPower1, MagnetPower2, MagnetPower3, MagnetPower4};
    for (size_t k = 0; k < indicators.size(); ++k) {
        if (static_cast<int>(k) < level)
            flow::show(indicators[k]);
        else
            flow::hide(indicators[k]);
    }
}

void PurchaseItems::Update() {
    const core::Input& input = world().input;
    // If both come in one frame the release is handled first, so the new press keeps its tint
    // until the next release.
    if (input.pointerUp()) released(input.pointerPosition());
    if (input.pointerDown()) pressed(input.pointerPosition());
}

void PurchaseItems::released(const core::Vec2& pointer) {
    // All three are reset whatever was hit, because the pointer may have left the pressed button
    // before the release.
    paint(BuyNitrousRender, BuyNitrousTexture, 0);
    paint(BuyMagnetRender, BuyMagnetTexture, 0);
    paint(BackRender, BackTexture, 0);
    const core::GameObject* hit = pickObject(Cam.get(), pointer);
    if (!hit) return;
    hitObjName = hit->name;
    // Only the object under the release counts: sliding off a button cancels it, and sliding onto
    // another one triggers that one.
    if (hitObjName == "BuyNitrous") {
        buyNitrous();
    } else if (hitObjName == "BackBtn") {
        flow::show(mainmenu);
        flow::hide(Storemenu);
    } else if (hitObjName == "BuyMagnet") {
        buyMagnet();
    }
}

// The coins and the item change together or not at all.
bool PurchaseItems::buy(const keys::IntKey& item, int price) {
    core::SettingsStore& save = world().store();
    auto purchase = save.transaction();
    // Returning here skips the commit, so no item is added when the coins do not suffice.
    if (!keys::spendInt(save, keys::TotalCoins, price)) return false;
    keys::addInt(save, item, 1);
    const bool bought = purchase.commit();
    // The wallet is told whether or not the commit succeeded; the result goes to the caller, which
    // updates its display only on true.
    if (TotalCoins* wallet = TotalCoins::staticInstance.get()) wallet->UpdateCoins();
    return bought;
}

// With fewer coins than the price nothing happens; a full gauge takes no more.
void PurchaseItems::buyNitrous() {
    if (coins() < NitrousCost) return;
    // A stored count of 99 can still buy the last unit; at 100 the purchase stops before any coins
    // are taken.
    if (keys::getInt(world().store(), keys::NitrousCount) >= kMostNitrous) return;
    if (!buy(keys::NitrousCount, NitrousCost)) return;
    if (core::TextMesh* text = NitrousCountTxt.get())
        text->text = std::to_string(keys::getInt(world().store(), keys::NitrousCount));
}

void PurchaseItems::buyMagnet() {
    world().log().info("hit Obj");
    const int level = keys::getInt(world().store(), keys::MagnetCount);
    // Level 3 may still buy the fourth upgrade, level 4 may not. That keeps the level within the
    // four indicators.
    if (coins() < MagnetCost || level > kMostMagnets - 1) return;
    world().log().info("Magnet activated");
    // The level was read before the purchase, so the new one is level + 1.
    if (buy(keys::MagnetCount, MagnetCost)) showMagnets(level + 1);
}

void PurchaseItems::pressed(const core::Vec2& pointer) {
    const core::GameObject* hit = pickObject(Cam.get(), pointer);
    if (!hit) return;
    hitObjName = hit->name;
    if (hitObjName == "BuyNitrous") {
        flow::legacyClick();
        paint(BuyNitrousRender, BuyNitrousTexture, 1);
    } else if (hitObjName == "BackBtn") {
        paint(BackRender, BackTexture, 1);
    } else if (hitObjName == "BuyMagnet") {
        flow::legacyClick();
        paint(BuyMagnetRender, BuyMagnetTexture, 1);
    }
}

void PurchaseItems::describe(core::Describe<PurchaseItems>& d) {
    using T = PurchaseItems;
    d.field("Cam", &T::Cam)
        .field("NitrousCost", &T::NitrousCost)
        .field("MagnetCost", &T::MagnetCost)
        .field("mainmenu", &T::mainmenu)
        .field("Storemenu", &T::Storemenu)
        .field("NitrousCountTxt", &T::NitrousCountTxt)
        .field("MagnetPower1", &T::MagnetPower1)
        .field("MagnetPower2", &T::MagnetPower2)
        .field("MagnetPower3", &T::MagnetPower3)
        .field("MagnetPower4", &T::MagnetPower4)
        .field("BuyNitrousRender", &T::BuyNitrousRender)
        .field("BuyMagnetRender", &T::BuyMagnetRender)
        .field("BackRender", &T::BackRender)
        .field("BuyNitrousTexture", &T::BuyNitrousTexture)
        .field("BuyMagnetTexture", &T::BuyMagnetTexture)
        .field("BackTexture", &T::BackTexture);
}

DM_REGISTER_COMPONENT(PurchaseItems);
DM_REGISTER_COMPONENT(store);
