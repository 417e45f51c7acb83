/*
 * Feeds small JSON objects to presentation components through the reflection tables, the same
 * names scene data would use. A case goes from class name to ClassInfo, to a component on an
 * inactive object, and then key by key through FieldInfo::read. The shared LoadContext type
 * gathers problems that a read reports on the side. A single world serves the whole table, so
 * objects from earlier cases stay in it while later ones run.
 */
#include "support/test_world.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/reflection.hpp"

#include <gtest/gtest.h>

namespace {

// Scene data reaches these components by class and field name only, so a
// misspelt name would leave a tuned value at its default.
TEST(PresentationData, EveryComponentTakesItsFieldsByTheirDataNames) {
    struct Case {
        const char* type;
        const char* json;
    };
    // Rows with "{}" have no keys to read, so they check just that the class name is registered
    // and that the component can be added.
    const Case cases[] = {
        {"tweens", R"({"buttonTween": "bringToDown", "startPos": [1, 2, 3], "canDisableOnComplete": true})"},
        {"BackButtonAnimation", R"({"yAxis": -80, "time": 0.6, "delay": 0.2})"},
        {"curveMove", R"({"curve": {"keys": [[0, 0], [1, 1]]}, "speed": 2, "targetToReach": [0, 0, 0],
                          "move_delay_time": 0.5, "incrementStep": 0, "thisTransform": null,
                          "QuickSlideOnEnable": false, "quickSlideDistance": [0, 200, 0], "isDelay": false})"},
        {"curveRotation", R"({"curve": {"keys": [[0, 0, 0, 360], [1, 360, 360, 0]]}, "speed": 0.5,
                              "increment": 0, "thisTransform": null})"},
        {"curveScale", R"({"curve": {"keys": [[0, 1]]}, "speed": 1, "increment": 0.25, "thisTransform": null})"},
        {"curveLightIntensityChange", R"({"curve": {"keys": [[0, 1]]}, "speed": 3, "incrementStep": 0,
                                          "thisLight": null})"},
        {"AutoType", R"({"letterPause": 0.05, "message": "Dead Mile"})"},
        {"ObjectRotator", R"({"_rotation": [0, 1, 0], "objtransform": null})"},
        {"Rotacion", R"({"speed": 45})"},
        {"Waygenerator", R"({"Distance": 120, "Way": null})"},
        {"Ponit", R"({"Assigned": true})"},
        {"left_wheel_spin_animation", "{}"},
        {"right_wheel_spin_animation", "{}"},
        {"rockRotate", "{}"},
        {"rigidbodyTravel", "{}"},
        {"sideStaticObjects", "{}"},
        {"Animator", R"({"speed": 1.2, "clip": {"loop": true, "position": [[0, 0, 0, 0], [2, 0, 0, 5]]}})"},
        {"HumanoidRig", R"({"walkSwing": 20, "runRate": 3.5, "blendTime": 0.1})"},
        {"VehicleRig", R"({"leanAngle": 5, "nitroKickAngle": 5, "deathRollAngle": 95})"},
        {"Animation", R"({"playAutomatically": false, "clip": {"rotation": [[0, 0, 0, 0], [1, 0, 360, 0]]}})"},
    };
    testing_support::TestWorld world;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const core::ClassInfo* info = core::ClassInfo::find(c.type);
        // An ASSERT here leaves the whole test, so the rows after an unknown class are not tried.
        ASSERT_NE(info, nullptr);
        core::GameObject* go = world->createObject(c.type);
        // Inactive before the component is added, so nothing that runs on enabling sees fields
        // that have not been read yet.
        go->SetActive(false);
        core::Component* component = go->addComponent(*info);
        ASSERT_NE(component, nullptr);
        core::LoadContext ctx(nullptr, "test.json");
        const core::Json fields = core::Json::parse(c.json);
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const core::FieldInfo* field = info->field(it.key());
            // An unknown key ends the test, since the read below needs the field; a rejected value
            // is recorded and the remaining keys are still tried.
            ASSERT_NE(field, nullptr) << it.key();
            EXPECT_TRUE(field->read(*component, *it, ctx)) << it.key();
        }
        // Covers a read that returns true but still leaves an error in the context.
        EXPECT_TRUE(ctx.errors.empty()) << (ctx.errors.empty() ? "" : ctx.errors.front());
    }
}

}  // namespace
