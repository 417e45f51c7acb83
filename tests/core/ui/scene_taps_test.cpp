#include "support/test_world.hpp"

#include "core/physics/physics.hpp"
#include "core/render/render_components.hpp"

#include <gtest/gtest.h>

namespace {

class TapCounter : public core::Behaviour {
public:
    int taps = 0;
    void OnMouseDown() override { ++taps; }
};

TEST(SceneTaps, APressOnAnObjectReachesItThroughTheMainCamera) {
    testing_support::TestWorld world;
    auto* cameraObject = world->createObject("Camera");
    cameraObject->setTag("MainCamera");
    cameraObject->AddComponent<core::Camera>();
    auto* box = world->createObject("Box");
    box->transform.setPosition({0, 0, 10});
    box->AddComponent<core::BoxCollider>();
    auto* counter = box->AddComponent<TapCounter>();
    world->step();

    core::ScriptedInput script;
    script.tap(world->time.frameCount + 1, {288, 512}, world->time.frameCount + 2);  // the screen's centre
    script.tap(world->time.frameCount + 3, {10, 10}, world->time.frameCount + 4);    // a corner: empty sky
    world->input.setSource(&script);
    world->stepFrames(5);
    EXPECT_EQ(counter->taps, 1);
}

}  // namespace
