#include "garage/not_enough_coins.hpp"

#include "core/objects/reflection.hpp"
#include "garage/panels.hpp"

#include <utility>

DM_REGISTER_COMPONENT(UnsufficentCoinsForPlayerselection);
DM_REGISTER_COMPONENT(UnsufficentCoinsMenu);

namespace {

void showAll(const garage::Models& objects) {
    for (const auto& object : objects) garage::show(object);
}

}  // namespace

void UnsufficentCoinsForPlayerselection::open(garage::Models back) {
    returnTo = std::move(back);
    garage::show(UnsufficentCoinsForPlayerselectionMenu);
}

void UnsufficentCoinsForPlayerselection::OnButtonClick(std::string ButtonName) {
    // Names are compared exactly: this message answers to "ok", the nitrous one below to "Ok".
    if (ButtonName != "ok") return;
    garage::legacyClick();
    garage::hide(UnsufficentCoinsForPlayerselectionMenu);
    // returnTo is kept, not cleared; an empty list shows nothing.
    showAll(returnTo);
}

void UnsufficentCoinsMenu::open(garage::Models back) {
    returnTo = std::move(back);
    garage::show(UnsufficentMenu);
}

void UnsufficentCoinsMenu::OnButtonClick(std::string ButtonName) {
    if (ButtonName != "Ok") return;
    garage::hide(UnsufficentMenu);
    garage::legacyClick();
    showAll(returnTo);
}

void UnsufficentCoinsForPlayerselection::describe(core::Describe<UnsufficentCoinsForPlayerselection>& d) {
    d.field("UnsufficentCoinsForPlayerselectionMenu", &UnsufficentCoinsForPlayerselection::UnsufficentCoinsForPlayerselectionMenu)
        .field("returnTo", &UnsufficentCoinsForPlayerselection::returnTo)
        .method("OnButtonClick", &UnsufficentCoinsForPlayerselection::OnButtonClick);

}

void UnsufficentCoinsMenu::describe(core::Describe<UnsufficentCoinsMenu>& d) {
    d.field("UnsufficentMenu", &UnsufficentCoinsMenu::UnsufficentMenu)
        .field("returnTo", &UnsufficentCoinsMenu::returnTo)
        .method("OnButtonClick", &UnsufficentCoinsMenu::OnButtonClick);

}
