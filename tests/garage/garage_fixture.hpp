#pragma once
// The garage template as the main menu holds it, in a headless world on the
// real asset folder, with the coin display and the sound controllers. Buttons
// are pressed only while a player could see them.
#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"
#include "core/store/settings_store.hpp"
#include "core/ui/text.hpp"
#include "core/ui/ui_button.hpp"
#include "garage/gun_selection.hpp"
#include "garage/player_selection.hpp"
#include "persistence/keys.hpp"
#include "persistence/wallets.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace garage_test {

inline const char* const kCanvas = "GarageCanvas";

struct Garage {
    // `prepare` fills the store before any component runs; `attach` readies
    // the world before the templates are built (a window, scene settings).
    explicit Garage(const std::function<void(core::SettingsStore&)>& prepare = {},
                    const std::function<void(core::World&)>& attach = {}, core::WorldOptions options = {})
        : tw(options) {
        if (attach) attach(*tw);
        if (prepare) prepare(*tw.store);
        root = tw->Instantiate("garage/garage", core::Vec3(0), core::identityQuat());
        coins = tw->Instantiate("garage/coin_display", core::Vec3(0), core::identityQuat());
        tw->step();
    }

    core::World& world() { return *tw; }
    core::SettingsStore& store() { return *tw.store; }

    // "GarageCanvas/VehicleSelection/Next", from the template's root.
    core::GameObject& at(const std::string& path) {
        core::Transform* t = root->transform.find(path);
        EXPECT_TRUE(t) << "no object " << path;
        if (!t) throw std::runtime_error("no object " + path);
        return t->gameObject();
    }
    bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
    std::string text(const std::string& path) { return at(path).GetComponent<core::Text>()->text; }

    // A press as the player makes it: the button must be on screen.
    void press(const std::string& path) {
        core::GameObject& button = at(path);
        ASSERT_TRUE(button.activeInHierarchy()) << path << " is not on screen";
        button.GetComponent<core::Button>()->click();
        tw->step();
    }
    void pressAll(std::initializer_list<const char*> paths) {
        for (const char* p : paths) press(p);
    }

    // What "Play" of the main menu does.
    void openEquipment() {
        at("GarageCanvas/EquipmentPanel").SetActive(true);
        tw->step();
    }
    void openVehicles() {
        openEquipment();
        press("GarageCanvas/EquipmentPanel/vehicle");
    }
    void openGuns() {
        openEquipment();
        press("GarageCanvas/EquipmentPanel/Gun");
    }
    // What "Store" of the main menu does.
    void openStore() {
        at("GarageCanvas/StorePanel").SetActive(true);
        tw->step();
    }

    std::string coinText() { return coins->transform.find("Bar/Value")->gameObject().GetComponent<core::Text>()->text; }

    int coinsStored() { return keys::getInt(store(), keys::TotalCoins); }

    // Every key the garage may write, for "nothing changed" checks.
    std::map<std::string, int> snapshot() {
        std::map<std::string, int> values;
        for (const keys::IntKey& key : keys::kIntKeys) values[std::string(key.name)] = store().getInt(key.name, -12345);
        for (int i = 1; i <= 5; ++i) values[keys::purchasedKey(i)] = store().getInt(keys::purchasedKey(i), -12345);
        return values;
    }

    testing_support::TestWorld tw;
    core::GameObject* root = nullptr;
    core::GameObject* coins = nullptr;
};

// Panel paths.
inline const std::string kEquipment = "GarageCanvas/EquipmentPanel";
inline const std::string kVehicles = "GarageCanvas/VehicleSelection";
inline const std::string kGuns = "GarageCanvas/GunSelection";
inline const std::string kVehiclePopUp = "GarageCanvas/VehicleBuyPopUp";
inline const std::string kGunPopUp = "GarageCanvas/GunBuyPopUp";
inline const std::string kNotEnough = "GarageCanvas/NotEnoughCoins";
inline const std::string kStore = "GarageCanvas/StorePanel";
inline const std::string kStoreNotEnough = "GarageCanvas/StoreNotEnoughCoins";
inline const std::string kVehicleModels = "Showroom/Showcase/VehicleModels";
inline const std::string kGunModels = "Showroom/Showcase/GunModels";

}  // namespace garage_test
