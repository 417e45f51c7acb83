#include "legacy/bike_scenery.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"
#include "legacy/player_bike_control.hpp"

void LeftBehind::Update() {
    // With margin 60 and the bike at z 500, anything below z 440 goes.
    if (transform().position().z < playerBIKEControl::thisPosition.z - margin) world().Destroy(&gameObject());
}

DM_REGISTER_COMPONENT(LeftBehind);

void HideAfter::OnEnable() { invoke("Hide", seconds); }

void HideAfter::Hide() { gameObject().SetActive(false); }

DM_REGISTER_COMPONENT(HideAfter);

void LeftBehind::describe(core::Describe<LeftBehind>& d) {
 d.field("margin", &LeftBehind::margin); 
}

void HideAfter::describe(core::Describe<HideAfter>& d) {
    d.field("seconds", &HideAfter::seconds).method("Hide", &HideAfter::Hide);

}
