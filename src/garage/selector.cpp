/*
 * Holds the logic common to both selectors: showing an entry, stepping, button presses and the
 * start of a purchase. It keeps no state; index, pending price, panels and actions come from the
 * caller. stepEntry only moves the index and the models, so callers follow it with showEntryInfo
 * for the texts.
 */
#include "garage/selector.hpp"

#include "core/store/settings_store.hpp"
#include "garage/buy_pop_up.hpp"
#include "garage/panels.hpp"
#include "persistence/keys.hpp"

#include <string>

namespace garage {

namespace {

void setText(core::Text* text, std::string_view value) {
    if (text) text->text = std::string(value);
}

void setActive(core::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

void showEntryInfo(core::SettingsStore& store, const Catalog& catalog, const keys::IntKey& selectionKey, int index,
                   const SelectorTexts& texts, const SelectorButtons& buttons, Selection selection) {
    const CatalogEntry* entry = entryAt(catalog, index);
    if (!entry) return;
    setText(texts.heading, kHeadingText);
    setText(texts.name, entry->name);
    setText(texts.price, entry->priceText);
    // Free entries count as owned without a flag.
    const bool owned = entry->price == 0 || keys::getFlag(store, keys::PlayerPurchased, index);
    if (!owned) {
        setActive(buttons.buy, true);
        setActive(buttons.play, false);
        return;
    }
    // Replaces the price set above; a free entry keeps its own price text.
    if (entry->price != 0) setText(texts.price, kUnlockedText);
    setActive(buttons.play, true);
    setActive(buttons.buy, false);
    if (entry->storesSelection && selection == Selection::Store) keys::setInt(store, selectionKey, index);
}

void showOnly(const Models& models, int index) {
    for (size_t i = 0; i < models.size(); ++i)
        if (core::GameObject* model = models[i].get()) model->SetActive(static_cast<int>(i) == index);
}

int withinModels(int index, const Models& models) {
    return index >= 0 && index < static_cast<int>(models.size()) ? index : 0;
}

void stepEntry(int& index, int step, const Models& models, const Models* extras) {
    // With no models last is -1 and a step either way ends at 0; with four, 3 + 1 wraps to 0 and 0
    // - 1 to 3.
    const int last = static_cast<int>(models.size()) - 1;
    index += step;
    if (index > last) index = 0;
    if (index < 0) index = last < 0 ? 0 : last;
    showOnly(models, index);
    if (extras) showOnly(*extras, index);
}

void pressSelectorButton(const std::string& name, const SelectorPanels& panels, const SelectorActions& actions) {
    if (name == "Select" || name == "Back") {
        click();
        // Runs for Back as well as Select, and before the panel is hidden; an owned entry may be
        // stored here.
        actions.showInfo();
        hide(panels.own);
        show(panels.equipment);
        hide(panels.vehicleModels);
        hide(panels.gunModels);
    } else if (name == "Previous") {
        click();
        actions.previous();
    } else if (name == "Next") {
        click();
        actions.next();
    } else if (name == "Buy") {
        click();
        actions.purchase();
        hide(panels.vehicleModels);
        hide(panels.gunModels);
    }
}

void openPurchase(core::World& world, const Catalog& catalog, int index, const SelectorPanels& panels,
                  int32_t& pendingCost) {
    const CatalogEntry* entry = entryAt(catalog, index);
    if (!entry || entry->price == 0) return;
    // This checks the wallet's copy of the total when there is one; the spend itself checks the
    // stored one.
    if (walletCoins(world) < entry->price) {
        openNotEnoughCoins(panels.notEnoughCoins, {panels.own, panels.ownModels});
    } else {
        // The price goes in before the pop-up is shown, because its text is built on enabling.
        pendingCost = entry->price;
        show(panels.buyPopUp);
    }
    hide(panels.own);
}

}  // namespace garage
