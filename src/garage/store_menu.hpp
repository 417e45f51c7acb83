#pragma once
// The nitrous store of the car-era menus: up to four bonus charges per
// vehicle, each 100 coins dearer than the last.
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/object.hpp"
#include "core/ui/text.hpp"

#include <cstdint>
#include <string>
#include <vector>

class StoreMenu : public core::Behaviour {
public:
    std::vector<core::Ref<core::GameObject>> Nitrous1;  // slot i shows once i + 1 charges are bought
    std::vector<core::Ref<core::GameObject>> Nitrous2;
    std::vector<core::Ref<core::GameObject>> Nitrous3;
    // Never read: the prices in use are the store's.
    int32_t Nitrous1Cost = 100;
    int32_t Nitrous2Cost = 100;
    int32_t Nitrous3Cost = 100;
    // Opened when the coins fall short; may be empty, in which case no message appears.
    core::Ref<core::GameObject> unSufficentCoinsParent;
    core::Ref<core::GameObject> mainMenuParent;
    // Hidden on "Back" and when coins fall short. Its visibility also decides whether the
    // developer key in Update works.
    core::Ref<core::GameObject> StoreMenuParent;
    // The price texts are rewritten every frame, so text set from elsewhere does not last.
    core::Ref<core::Text> Nitrous1cost_text;
    core::Ref<core::Text> Nitrous2cost_text;
    core::Ref<core::Text> Nitrous3cost_text;

    void Start() override;
    void Update() override;

    // Names are compared exactly; an unknown one does nothing, not even the click sound.
    void OnButtonClick(std::string ButtonName);
    void IncraseNitrousforVehicle1();
    void IncraseNitrousforVehicle2();
    void IncraseNitrousforVehicle3();

    static void describe(core::Describe<StoreMenu>& d);

private:
    // `vehicle` must be 0 to 2; it indexes without a check.
    std::vector<core::Ref<core::GameObject>>& slotsOf(int vehicle);
    // Lights at most one slot per call, and only after the purchase reports Bought.
    void buyCharge(int vehicle);
};
