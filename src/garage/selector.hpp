#pragma once
// The vehicle and gun selectors are twins; what they share lives here, each
// fed with its own catalog, selection key, models and texts.
#include "core/objects/game_object.hpp"
#include "core/objects/object.hpp"
#include "core/ui/text.hpp"
#include "garage/catalog.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace core {
class SettingsStore;
class World;
}
namespace keys {
struct IntKey;
}

namespace garage {

using Models = std::vector<core::Ref<core::GameObject>>;

struct SelectorTexts {
    core::Text* heading = nullptr;
    core::Text* name = nullptr;
    core::Text* price = nullptr;
};

struct SelectorButtons {
    core::GameObject* buy = nullptr;
    core::GameObject* play = nullptr;
};

enum class Selection { Store, Keep };

// Heading, name and price of entry `index`; the take button for an owned entry
// (whose index is stored as the selection unless kept), the buy button
// otherwise. Past the catalog nothing changes.
void showEntryInfo(core::SettingsStore& store, const Catalog& catalog, const keys::IntKey& selectionKey, int index,
                   const SelectorTexts& texts, const SelectorButtons& buttons, Selection selection = Selection::Store);

// Steps `index` by one either way, wrapping round the models, then shows only
// the model (and the per-entry extra, when given) of the new index.
void stepEntry(int& index, int step, const Models& models, const Models* extras = nullptr);

// Hides every model but entry `index`.
void showOnly(const Models& models, int index);

// `index` brought within the models (0 when there are none).
int withinModels(int index, const Models& models);

struct SelectorPanels {
    core::Ref<core::GameObject> own;             // the selector's panel
    core::Ref<core::GameObject> ownModels;       // its display models' parent
    core::Ref<core::GameObject> equipment;       // where "Select" and "Back" lead
    core::Ref<core::GameObject> vehicleModels;
    core::Ref<core::GameObject> gunModels;
    core::Ref<core::GameObject> buyPopUp;
    core::Ref<core::GameObject> notEnoughCoins;
};

struct SelectorActions {
    std::function<void()> showInfo, next, previous, purchase;
};

// "Select", "Back", "Previous", "Next" and "Buy", the same in both selectors.
void pressSelectorButton(const std::string& name, const SelectorPanels& panels, const SelectorActions& actions);

// The purchase step: the pop-up with the price pending, or the not-enough-coins
// message when the wallet's copy is short; either way the selector hides.
// Free entries and entries past the catalog do nothing.
void openPurchase(core::World& world, const Catalog& catalog, int index, const SelectorPanels& panels,
                  int32_t& pendingCost);

}  // namespace garage
