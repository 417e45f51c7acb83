/*
 * Passes a menu screen's ad settings on to the kit: Start asks for the banner before the sequence,
 * OnGUI asks for the splash ad, and neither asks for anything without a kit.
 */
#include "ads/menu_ads.hpp"

#include "ads/kestra_sdk.hpp"
#include "core/objects/game_object.hpp"

DM_REGISTER_COMPONENT(MenuAds);

void MenuAds::describe(core::Describe<MenuAds>& d) {
    d.field("showBanner", &MenuAds::showBanner).field("showSplash", &MenuAds::showSplash).field("sequence", &MenuAds::sequence);
}

void MenuAds::Start() {
    KestraSdk* kit = KestraSdk::Instance(world());
    if (!kit) return;
    if (showBanner) kit->ShowBanner();
    if (sequence >= 0) kit->ShowSequence(sequence);
}

void MenuAds::OnGUI() {
    if (!showSplash) return Behaviour::OnGUI();
    if (KestraSdk* kit = KestraSdk::Instance(world())) kit->ShowSplashAd();
}
