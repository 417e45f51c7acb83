/*
 * Checks the link between scene JSON and the run's component classes from both ends. One test
 * compares the reflected field names of each listed class, order included, with a written-out
 * list. The other writes a small scene into the fixture's asset folder, loads it through the world
 * and reads the resulting components back. The first looks only at class information and needs no
 * world; the second relies on RunFixture for the templates its prefab references name.
 */
#include "run_fixture.hpp"

#include "core/objects/reflection.hpp"
#include "run/camera_rig.hpp"
#include "run/car.hpp"
#include "run/game_controller.hpp"
#include "run/guns.hpp"
#include "run/input_controller.hpp"
#include "run/player_car_control.hpp"
#include "run/wheel_mover.hpp"

namespace {

using run_test::RunFixture;

// Keeps the order of info.fields, so the comparison fails on a reordered field as well as on a
// missing, extra or renamed one.
std::vector<std::string> fieldNames(const core::ClassInfo& info) {
    std::vector<std::string> names;
    for (const auto& f : info.fields) names.push_back(f.name);
    return names;
}

// Scene files name the fields as the game does, in declaration order (class-wide ones are not scene data).
TEST(RunSceneData, EveryClassOffersItsFieldsByName) {
    using Names = std::vector<std::string>;
    // Spellings such as Accelaration_Mode and targetFiledOfViewValue are the names the classes
    // register, so changing one on one side only breaks the match. The empty list for
    // OnpointerDown requires that the class offers no fields at all.
    const std::pair<const core::ClassInfo*, Names> classes[] = {
        {&core::ClassInfo::of<GameController>(),
         {"Zombies", "car", "playerobject", "LastPosition", "finalposition", "hitParticles", "playerCars", "isgameOver",
          "NormalZombie", "explosionPrefab", "presentstate", "isGameStarted", "numberofzombiesleft",
          "numberofzombiesright"}},
        {&core::ClassInfo::of<GamePlayStarter>(), {"hud", "tutorial_info"}},
        {&core::ClassInfo::of<TutorialController>(), {"hud", "tutorial_info"}},
        {&core::ClassInfo::of<TutorialButtonSequencer>(), {"PresentButton", "NextShownButton"}},
        {&core::ClassInfo::of<playerCarControl>(),
         {"turnSpeed", "carSpeed", "topSpeedToReach", "tilt", "limits", "wheelObjs", "wheelSpeed", "steerAngle",
          "leftslots", "rightslots", "camTarget", "skid_marks", "PlayerAnim", "parent", "presentstate", "rigidbody",
          "health", "moveHorizontal", "Bullet1", "Bullet2", "BulletPosition1", "BulletPosition2", "BulletPosition3",
          "BulletPosition4", "lastSparksTime", "lastPlaySound"}},
        {&core::ClassInfo::of<InputController>(),
         {"HorizontalAxis", "Accelaration_Mode", "Button_mode", "AxisSpeed", "TargetHorizontal", "isButtonMode"}},
        {&core::ClassInfo::of<WheelMover>(), {"turnSpeed", "X", "Y", "Z", "direction"}},
        {&core::ClassInfo::of<Car>(),
         {"maxTorque", "centerOfMass", "wheelColliders", "tireMeshes", "m_rigidBody", "steer", "boostervalue",
          "speedLimit", "start", "End", "steerCurve", "finalAngle", "isonce"}},
        {&core::ClassInfo::of<PlayerCamera>(), {"offset", "speed", "thisTransform"}},
        {&core::ClassInfo::of<CameraShake>(), {"camTransform", "shake", "shakeAmount", "decreaseFactor", "originalPos"}},
        {&core::ClassInfo::of<CameraFieldOfViewChange>(),
         {"thisCamera", "targetFiledOfViewValue", "SpeedtoChange", "currentFOV", "incrementCount"}},
        {&core::ClassInfo::of<StopCamerAnimation>(), {"cameraAnimator"}},
        {&core::ClassInfo::of<BulletController>(), {"Speed", "PresentMoveSide"}},
        {&core::ClassInfo::of<carMuzzleFlash>(), {"frontLeft", "FrontRight", "backLeft", "backRight", "timeToWait"}},
        {&core::ClassInfo::of<carParticleController>(), {"ObjectsToEnable"}},
        {&core::ClassInfo::of<OnpointerDown>(), {}},
    };
    for (const auto& [info, expected] : classes) {
        // The pointers are compared, so the lookup by name must return the very same ClassInfo
        // object that of<>() gives.
        EXPECT_EQ(core::ClassInfo::find(info->name), info) << info->name << " is registered";
        EXPECT_EQ(fieldNames(*info), expected) << info->name;
    }
}

TEST_F(RunFixture, AVehicleSceneLoadsFromData) {
    // Replaces the empty scene list that the folder's constructor wrote.
    folder.write("build.json", R"({"scenes": ["Road"]})");
    // The reference forms differ: "prefab:" names a template file, "@Vehicle/Wheel" an object by
    // its path in the scene, and "#MeshRenderer" a component on that object. Vehicle's components
    // point at its own children, which come later in the text, so references can only be resolved
    // once the children exist.
    folder.write("scenes/Road.json", R"({"objects": [
      {"name": "Controller", "components": [{"type": "GameController", "car": ["prefab:run/EnemyCar"],
         "Zombies": ["prefab:run/SmartZombie", "prefab:run/SmartZombieB"], "NormalZombie": ["prefab:run/NormalZombie"],
         "hitParticles": "prefab:run/Sparks", "presentstate": "middle"}]},
      {"name": "Vehicle", "tag": "Player", "components": [
         {"type": "Rigidbody", "useGravity": false},
         {"type": "playerCarControl", "turnSpeed": 1, "carSpeed": 8, "limits": [-1.2, 1.8],
          "wheelObjs": ["@Vehicle/Wheel"], "skid_marks": ["@Vehicle/Skid#MeshRenderer"], "camTarget": "@Vehicle/Target",
          "Bullet1": "prefab:run/BulletLeft", "BulletPosition3": "@Vehicle/Wheel", "presentstate": "move"},
         {"type": "carParticleController", "ObjectsToEnable": ["@Vehicle/Skid"]}],
       "children": [{"name": "Wheel"}, {"name": "Target"}, {"name": "Skid", "components": [{"type": "MeshRenderer"}]}]},
      {"name": "Bullet", "components": [{"type": "BulletController", "PresentMoveSide": "right", "Speed": 2}]}
    ]})");
    // An ASSERT, because the lines below dereference what Find returns; on failure the captured
    // log is printed to show why loading stopped.
    ASSERT_TRUE(w().loadSceneNow("Road")) << ::testing::PrintToString(tw.capture->lines);
    auto* car = w().Find("Vehicle")->GetComponent<playerCarControl>();
    // An exact float comparison: -1.2 read from JSON must end up as the same float as the literal
    // -1.2f.
    EXPECT_EQ(car->limits, (std::vector<float>{-1.2f, 1.8f}));
    EXPECT_EQ(car->skid_marks.at(0)->gameObject().name, "Skid");
    // Read before any step, so camTarget must have reached the camera's static by the time
    // loadSceneNow returns.
    EXPECT_EQ(PlayerCamera::targetTrans.get(), w().Find("Vehicle/Target"));
    EXPECT_EQ(w().Find("Controller")->GetComponent<GameController>()->Zombies.size(), 2u);
    EXPECT_EQ(w().Find("Bullet")->GetComponent<BulletController>()->PresentMoveSide, BulletMove::right);
    // The scene gives the controller no playerobject. After one step it must hold Vehicle, the
    // object tagged Player.
    w().step();
    EXPECT_EQ(GameController::Static->playerobject.get(), w().Find("Vehicle"));
}

}  // namespace
