#include "legacy/buy_pop_up.hpp"

#include "core/objects/world.hpp"
#include "legacy/bike_selection.hpp"
#include "legacy/ray_pick.hpp"
#include "persistence/keys.hpp"
#include "persistence/wallets.hpp"
#include "core/store/settings_store.hpp"
#include "run/scene_refs.hpp"
#include "sound/sound_controller.hpp"

#include <fmt/format.h>

namespace {

constexpr float kRayLength = 500;

// What the pointer was released over in this frame, if anything.
core::GameObject* releasedOn(core::Behaviour& screen, core::Camera* camera) {
    const core::Input& input = screen.world().input;
    // The pick is made only in the frame of a release; in other frames the result is null and the
    // callers return at once.
    return input.pointerUp() ? pickObject(camera, input.pointerPosition(), kRayLength) : nullptr;
}

void logHit(core::Behaviour& screen, const core::GameObject& hit) {
    screen.world().log().infof("{}    {}", screen.gameObject().name, hit.name);
}

void backToSelection(core::Behaviour& screen, const core::Ref<core::GameObject>& selection) {
    // BIKESelection::Update notices that its screen is back and redraws it, so a new purchase
    // shows without a call from here.
    setActiveIfSet(selection, true);
    screen.gameObject().SetActive(false);
}

}  // namespace

void buyPopUP::OnEnable() {
    if (core::TextMesh* text = costText.get()) text->text = fmt::format(" {}", BIKECost);
}

void buyPopUP::Update() {
    core::GameObject* hit = releasedOn(*this, uiCamera.get());
    if (!hit) return;
    logHit(*this, *hit);
    if (hit->name == "YES") {
        // The flag and the coins change together, or neither does when the coins fall short.
        core::SettingsStore& save = world().store();
        {
            auto purchase = save.transaction();
            // When spendInt refuses, the flag is not written and commit is not reached. The index
            // is logged only after a successful commit.
            if (keys::spendInt(save, keys::TotalCoins, BIKECost)) {
                keys::setInt(save, keys::BikePurchased, BIKESelection::BIKEIndex, 1);
                if (purchase.commit()) world().log().info(std::to_string(BIKESelection::BIKEIndex));
            }
        }
        // Runs after the inner block has ended the transaction, so the wallet is updated from the
        // settled result.
        if (TotalCoins* wallet = TotalCoins::staticInstance.get()) wallet->UpdateCoins();
        // The dialog closes whether or not the purchase went through.
        backToSelection(*this, BIKESelectionMenu);
    } else if (hit->name == "NO") {
        backToSelection(*this, BIKESelectionMenu);
    }
}

void buyPopUP::describe(core::Describe<buyPopUP>& d) {
    d.field("costText", &buyPopUP::costText)
        .field("BIKESelectionMenu", &buyPopUP::BIKESelectionMenu)
        .field("uiCamera", &buyPopUP::uiCamera);
}

DM_REGISTER_COMPONENT(buyPopUP);

void freeCoinsADpromotion::Update() {
    core::GameObject* hit = releasedOn(*this, uiCamera.get());
    if (!hit) return;
    // Any object hit gives the click sound, but only BACK leaves the dialog.
    if (SoundController* sound = SoundController::Static.get()) sound->PlayClickSound();
    logHit(*this, *hit);
    if (hit->name == "BACK") backToSelection(*this, BIKESelectionMenu);
}

void freeCoinsADpromotion::describe(core::Describe<freeCoinsADpromotion>& d) {
    d.field("BIKESelectionMenu", &freeCoinsADpromotion::BIKESelectionMenu).field("uiCamera", &freeCoinsADpromotion::uiCamera);
}

DM_REGISTER_COMPONENT(freeCoinsADpromotion);
