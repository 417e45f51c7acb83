#include "legacy/rig_switch.hpp"

#include "core/objects/world.hpp"
#include "legacy/game_mode.hpp"
#include "presentation/scenery_tools.hpp"
#include "run/scene_refs.hpp"

void RigSwitch::Awake() {
    const bool bike = GameMode::ridesBike();
    if (core::GameObject* car = carRig.get()) {
        // Listed after this rig, the car rig has not woken yet and never will in a bike run.
        if (bike && car->activeInHierarchy())
            world().log().error("RigSwitch: the car rig woke before the bike rig; list the bike rig first in the scene");
        car->SetActive(!bike);
    }
    setActiveIfSet(bikeRun, bike);
    setActiveIfSet(classicParts, GameMode::current == GameModes::bike);
    setActiveIfSet(missionParts, GameMode::current == GameModes::missions);
    if (bike) carryEnvironment();
}

// Everything of the scene that has not woken yet, apart from the two rigs, is
// environment; objects that survive scene loads are awake already.
void RigSwitch::carryEnvironment() {
    core::GameObject* own = &gameObject();
    for (const auto& object : world().objects()) {
        core::GameObject* root = object.get();
        if (root->transform.parent() || root == own || root == carRig.get() || root->activeInHierarchy()) continue;
        root->transform.setLocalScale(root->transform.localScale() * environmentScale);
        root->transform.setPosition(root->transform.position() * environmentScale + environmentOffset);
        for (Waygenerator* piece : root->GetComponentsInChildren<Waygenerator>(true)) piece->Distance *= environmentScale;
    }
    core::SceneSettings& settings = world().sceneSettings;
    settings.fogStart *= environmentScale;
    settings.fogEnd *= environmentScale;
}

void RigSwitch::describe(core::Describe<RigSwitch>& d) {
    d.field("carRig", &RigSwitch::carRig)
        .field("bikeRun", &RigSwitch::bikeRun)
        .field("classicParts", &RigSwitch::classicParts)
        .field("missionParts", &RigSwitch::missionParts)
        .field("environmentScale", &RigSwitch::environmentScale)
        .field("environmentOffset", &RigSwitch::environmentOffset);
}

DM_REGISTER_COMPONENT(RigSwitch);
