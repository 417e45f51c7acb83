/*
 * Gives zombie tests a world that needs none of the game's own assets: temporary templates are
 * written to disk, a test world opens on them, and the scene is assembled object by object. The
 * constructor also points the controller and HUD Static pointers at this scene. Tests then add
 * places, make a zombie for a chosen wave, and step the world or hand it a toucher. Places come
 * before the zombies meant to claim them, and the zombie makers run one step themselves, so what
 * they return has already started.
 */
#pragma once
// A small run built in code: a controller, a vehicle with a zombie parent and
// side places, a HUD with its health bar, and helpers that make zombies. The
// run's own components are kept disabled, so only the zombies act.
#include "support/asset_folder.hpp"
#include "support/test_world.hpp"

#include "core/animation/animator.hpp"
#include "core/objects/assets.hpp"
#include "core/objects/load_context.hpp"
#include "core/objects/prefab.hpp"
#include "core/objects/game_object.hpp"
#include "core/physics/physics.hpp"
#include "core/ui/ui_image.hpp"
#include "hud/ingame_ui_control.hpp"
#include "run/game_controller.hpp"
#include "run/player_car_control.hpp"
#include "zombies/normal_zombie_controller.hpp"
#include "zombies/run_stats.hpp"
#include "zombies/smart_zombie_controller.hpp"
#include "zombies/zombie_targets.hpp"

#include <string>
#include <vector>

namespace zombie_test {

// The few templates zombies spawn, in a throwaway asset folder.
struct TempAssets : testing_support::AssetFolder {
    // The files are written during construction, so they are on disk before the world is opened
    // with this folder's options.
    TempAssets() : AssetFolder(R"({"scenes": ["Road"]})") {
        write("scenes/Road.json", R"({"objects": [{"name": "Ground"}]})");
        write("prefabs/fx/blood.json", R"({"name": "Blood"})");
        // Gravity is off on both bodies, so their velocities come from the pushes alone. The arm
        // is turned 90° to make its forward differ from the root's, which lets a test tell the two
        // pushes apart.
        write("prefabs/fx/body.json", R"({"name": "Body",
          "components": [{"type": "Rigidbody", "useGravity": false},
                         {"type": "DeadZombie", "Force": 2, "rb": "@Body#Rigidbody"}],
          "children": [{"name": "Arm", "rotation": [0, 90, 0],
                        "components": [{"type": "Rigidbody", "useGravity": false}]}]})");
    }
};

// Reads the reference through the same codec that decodes prefab fields in JSON, so "fx/body"
// becomes "prefab:fx/body" and leads to prefabs/fx/body.json.
inline core::Prefab prefabNamed(core::World& world, const std::string& name) {
    core::LoadContext ctx(&world.assets(), "test");
    core::Prefab prefab;
    core::FieldCodec<core::Prefab>::read(core::Json("prefab:" + name), prefab, ctx);
    return prefab;
}

struct ZombieScene {
    ZombieScene() : tw(assets.options()), world(*tw) {
        vehicleObject = world.createObject("Vehicle");
        vehicleObject->setTag("Player");
        vehicle = vehicleObject->AddComponent<playerCarControl>();
        vehicle->setEnabled(false);
        // The zombie parent hangs under the vehicle, and the places hang under it in turn, so they
        // all travel with the vehicle when a test moves it.
        parent = world.createObject("ZombieParent", &vehicleObject->transform);
        vehicle->parent = parent;

        core::GameObject* run = world.createObject("Run");
        controller = run->AddComponent<GameController>();
        controller->setEnabled(false);
        controller->playerobject = vehicleObject;
        GameController::Static = controller;

        core::GameObject* hudObject = world.createObject("Hud");
        hud = hudObject->AddComponent<Tovik_IngameUiControl>();
        hud->setEnabled(false);
        driverBar = world.createObject("DriverBar", &hudObject->transform)->AddComponent<core::Image>();
        hud->playerhealthimage = driverBar;
        Tovik_IngameUiControl::Static = hud;
    }

    // Places on one side are 0.5 apart along z, so three of them lie at 0, 0.5 and 1. The target
    // components come last because they list the existing places when they are added; a place made
    // later would not be in the lists.
    void addPlaces(int left, int right) {
        for (int i = 0; i < left; ++i) addPlace("ZombiePositionLeft", {-0.8f, 0, 0.5f * static_cast<float>(i)});
        for (int i = 0; i < right; ++i) addPlace("ZombiePositionRight", {0.8f, 0, 0.5f * static_cast<float>(i)});
        world.createObject("Targets")->AddComponent<ZombiestargetLeft>();
        world.createObject("Targets")->AddComponent<ZombiestargetRight>();
    }

    core::GameObject* addPlace(const std::string& tag, const core::Vec3& local) {
        // The number counts the places of both sides together, which keeps names unique: a left
        // place followed by a right one gives ZombiePositionLeft0 and ZombiePositionRight1.
        core::GameObject* place = world.createObject(tag + std::to_string(places.size()), &parent->transform);
        place->setTag(tag);
        place->transform.setLocalPosition(local);
        places.push_back(place);
        return place;
    }

    // Made in the given wave and run once, so it has taken its side.
    SmartZombieController* smartZombie(ZombieCreateStates wave, const core::Vec3& position = {0, 0, 30}) {
        // The wave has to be set before the step below, because that is when the zombie picks its
        // side. It stays set afterwards, so a later zombie of another wave changes it for the
        // whole scene.
        controller->presentstate = wave;
        core::GameObject* z = world.createObject("SmartZombie");
        z->transform.setPosition(position);
        auto* body = z->AddComponent<core::Rigidbody>();
        body->useGravity = false;
        z->AddComponent<core::BoxCollider>();
        auto* zombie = z->AddComponent<SmartZombieController>();
        // The animator and the health bar are attached after the component is added but before the
        // world steps, so the zombie's first frame finds them in place.
        zombie->ZombieAnim = z->AddComponent<core::Animator>();
        core::GameObject* bar = world.createObject("Health", &z->transform);
        zombie->health = bar;
        zombie->healthimage = bar->AddComponent<core::Image>();
        world.step();
        return zombie;
    }

    // Follows the same order as smartZombie: wave, parts, then one step. No health bar is made for
    // this kind.
    NormalZombieController* normalZombie(ZombieCreateStates wave, const core::Vec3& position = {0, 0, 20}) {
        controller->presentstate = wave;
        core::GameObject* z = world.createObject("NormalZombie");
        z->transform.setPosition(position);
        z->AddComponent<core::Rigidbody>()->useGravity = false;
        z->AddComponent<core::BoxCollider>();
        auto* zombie = z->AddComponent<NormalZombieController>();
        zombie->ZombieAnim = z->AddComponent<core::Animator>();
        world.step();
        return zombie;
    }

    // Something that touches a zombie: a trigger volume with a tag and a name,
    // kept away from everything so that only the test's own calls touch.
    core::Collider& toucher(const std::string& tag, const std::string& name = "Toucher",
                            const core::Vec3& position = {0, -500, 0}) {
        core::GameObject* o = world.createObject(name);
        o->setTag(tag);
        o->transform.setPosition(position);
        // The world owns the collider, so the returned reference is good only while its object
        // lives.
        auto* c = o->AddComponent<core::BoxCollider>();
        c->isTrigger = true;
        return *c;
    }

    const RunCounters& counters() { return runStats(world).counters; }

    // Members are built in this order and destroyed in reverse. The folder must exist before the
    // world opens on it and must outlast it, and the world reference needs tw to be built first.
    TempAssets assets;
    testing_support::TestWorld tw;
    core::World& world;
    core::GameObject* vehicleObject = nullptr;
    core::GameObject* parent = nullptr;
    playerCarControl* vehicle = nullptr;
    GameController* controller = nullptr;
    Tovik_IngameUiControl* hud = nullptr;
    core::Image* driverBar = nullptr;
    std::vector<core::GameObject*> places;
};

}  // namespace zombie_test
