/*
 * Builds small worlds of cameras and cubes to check the frustum and bounding box arithmetic, and
 * then when OnBecameInvisible is raised. The event tests share one course: step the world with the
 * object in view, move it or switch something off, step again and read a counter. Visibility is
 * settled while the world steps, and the call marks a change from seen to unseen, so the first
 * step in view cannot be left out. Later tests have the handlers destroy or deactivate their own
 * objects during that step.
 */
#include "support/test_world.hpp"

#include "core/objects/game_object.hpp"
#include "core/render/render_components.hpp"
#include "core/render/renderer.hpp"
#include "core/render/visibility.hpp"

#include <gtest/gtest.h>

namespace {

// Counts the OnBecameInvisible calls its object receives.
class InvisibleCounter : public core::Behaviour {
public:
    int calls = 0;
    void OnBecameInvisible() override { ++calls; }
    static void describe(core::Describe<InvisibleCounter>&) {}
};

// Takes its object away the way spawned things clean up after themselves.
class DestroyWhenUnseen : public core::Behaviour {
public:
    // Asks for destruction from inside the callback; the test below expects the object to be gone
    // once the step has ended.
    void OnBecameInvisible() override { world().Destroy(&gameObject()); }
    static void describe(core::Describe<DestroyWhenUnseen>&) {}
};

// Unlike a destroyed object, a deactivated one outlives the call, but its renderer must still drop
// out of the render system's list.
class HideWhenUnseen : public core::Behaviour {
public:
    void OnBecameInvisible() override { gameObject().SetActive(false); }
    static void describe(core::Describe<HideWhenUnseen>&) {}
};

// GoogleTest builds a new fixture, and so a new world, for each test: no camera or cube carries
// over.
class VisibilityTest : public ::testing::Test {
protected:
    // A camera at the origin looking down +z.
    core::Camera* addCamera(const char* name = "Camera", core::Vec3 position = core::Vec3(0),
                            core::Vec3 eulerDegrees = core::Vec3(0)) {
        core::GameObject* go = world->createObject(name);
        go->transform.setPositionAndRotation(position, core::euler(eulerDegrees));
        return go->AddComponent<core::Camera>();
    }
    // Unscaled, the cube spans half a unit each way from its position, which the scaled road
    // further down relies on.
    core::GameObject* addCube(core::Vec3 position) {
        core::GameObject* go = world->createObject("Cube");
        go->transform.setPosition(position);
        go->AddComponent<core::MeshRenderer>();
        return go;
    }

    testing_support::TestWorld world;
};

TEST_F(VisibilityTest, FrustumKeepsWhatTheCameraSees) {
    core::Camera* camera = addCamera();
    // Fixes the far plane for the table: the box at 120 starts at 119.5 and is out, the one at 100
    // spans 99 to 101 and is half in.
    camera->farClipPlane = 100;
    const core::Frustum frustum = camera->frustum();
    struct Case {
        const char* what;
        core::Vec3 center;
        core::Vec3 extents;
        bool inside;
    } cases[] = {
        {"straight ahead", {0, 0, 10}, core::Vec3(0.5f), true},
        {"behind", {0, 0, -10}, core::Vec3(0.5f), false},
        {"nearer than the near plane", {0, 0, 0.1f}, core::Vec3(0.05f), false},
        {"beyond the far plane", {0, 0, 120}, core::Vec3(0.5f), false},
        {"straddling the far plane", {0, 0, 100}, core::Vec3(1), true},
        {"far off to the right", {50, 0, 10}, core::Vec3(0.5f), false},
        {"above the top edge", {0, 10, 10}, core::Vec3(0.5f), false},
        {"poking in from the left", {-5, 0, 10}, core::Vec3(3, 0.5f, 0.5f), true},
        {"just short of the left edge", {-7, 0, 10}, core::Vec3(3, 0.5f, 0.5f), false},
    };
    // At 10 units the view reaches about 3.25 sideways. The box at x = -5 spans -8 to -2 and pokes
    // in; the one at -7 ends at -4, and even at its far face, z = 10.5, the edge is only at about
    // -3.41.
    for (const Case& c : cases) EXPECT_EQ(frustum.intersects({c.center, c.extents}), c.inside) << c.what;
    EXPECT_TRUE(frustum.contains({0, 0, 50}));
    EXPECT_FALSE(frustum.contains({0, 0, -1}));
}

TEST_F(VisibilityTest, PortraitScreenIsNarrowerThanTall) {
    core::Camera* camera = addCamera();
    const core::Frustum frustum = camera->frustum();
    // 60° vertical at 10 units reaches ±5.77 up and down but only ±3.25 sideways.
    EXPECT_TRUE(frustum.contains({0, 5, 10}));
    // The same 5 units that fit upwards must fail sideways, so a swapped aspect ratio would show.
    EXPECT_FALSE(frustum.contains({5, 0, 10}));
    EXPECT_TRUE(frustum.contains({3, 0, 10}));
}

TEST_F(VisibilityTest, BoundsFollowRotationAndScale) {
    // The result stays aligned to the axes, so turning a unit cube by 45° about y widens x and z
    // to half its diagonal, 0.5 × √2 = 0.7071, and leaves y alone.
    const core::Bounds unit{core::Vec3(0), core::Vec3(0.5f)};
    const core::Mat4 turned = glm::mat4_cast(core::euler(0, 45, 0));
    const core::Bounds box = unit.transformed(turned);
    EXPECT_NEAR(box.extents.x, 0.7071f, 1e-4f);
    EXPECT_NEAR(box.extents.y, 0.5f, 1e-4f);
    EXPECT_NEAR(box.extents.z, 0.7071f, 1e-4f);

    core::GameObject* road = addCube({0, 0, 100});
    // Scaled to 240 deep around z = 100, the road runs from -20 to 220, so it reaches behind the
    // camera although its centre is far ahead; 8 wide gives 4 to each side.
    road->transform.setLocalScale({8, 0.1f, 240});
    const core::Bounds b = road->GetComponent<core::MeshRenderer>()->bounds();
    EXPECT_NEAR(b.min().z, -20, 1e-3f);
    EXPECT_NEAR(b.max().x, 4, 1e-4f);
}

TEST_F(VisibilityTest, RaisedOnEveryComponentWhenItLeavesTheView) {
    addCamera();
    core::GameObject* cube = addCube({0, 0, 10});
    auto* first = cube->AddComponent<InvisibleCounter>();
    auto* second = cube->AddComponent<InvisibleCounter>();
    core::GameObject* child = world->createObject("Child", &cube->transform);
    auto* childCounter = child->AddComponent<InvisibleCounter>();

    world->stepFrames(3);
    EXPECT_TRUE(cube->GetComponent<core::MeshRenderer>()->isVisible());
    EXPECT_EQ(first->calls, 0);

    cube->transform.setPosition({0, 0, -10});
    world->stepFrames(3);
    EXPECT_EQ(first->calls, 1) << "once when it leaves, not every frame it stays out";
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(childCounter->calls, 0) << "a child without a renderer of its own hears nothing";

    cube->transform.setPosition({0, 0, 10});
    // One step back in view is enough to arm the event again, so the next departure raises the
    // second call.
    world->step();
    cube->transform.setPosition({100, 0, 10});
    world->step();
    EXPECT_EQ(first->calls, 2);
}

TEST_F(VisibilityTest, NeverSeenMeansNeverInvisible) {
    addCamera();
    core::GameObject* cube = addCube({0, 0, -30});
    auto* counter = cube->AddComponent<InvisibleCounter>();
    // Out of view from its first step, the cube has no seen state to lose, however many steps go
    // by.
    world->stepFrames(5);
    EXPECT_EQ(counter->calls, 0);
    EXPECT_FALSE(cube->GetComponent<core::MeshRenderer>()->isVisible());
}

TEST_F(VisibilityTest, AnyEnabledCameraKeepsItVisible) {
    addCamera("Front");
    // Turned half round about y, this camera looks down -z, so the two cover opposite sides of the
    // origin.
    core::Camera* back = addCamera("Back", core::Vec3(0), {0, 180, 0});
    core::GameObject* cube = addCube({0, 0, 10});
    auto* counter = cube->AddComponent<InvisibleCounter>();
    world->step();

    cube->transform.setPosition({0, 0, -10});  // out of Front, into Back
    world->stepFrames(2);
    EXPECT_EQ(counter->calls, 0);

    // The cube stays where it is: losing its last enabled camera counts as leaving the view.
    back->setEnabled(false);
    world->step();
    EXPECT_EQ(counter->calls, 1) << "with Back off, no camera sees it";
}

TEST_F(VisibilityTest, ParticleSystemsCountAsRenderers) {
    addCamera();
    core::GameObject* go = world->createObject("Smoke");
    go->transform.setPosition({0, 0, 10});
    auto* particles = go->AddComponent<core::ParticleSystem>();
    auto* counter = go->AddComponent<InvisibleCounter>();
    // Ten steps give the system time to emit; the assertion below makes sure it really had
    // particles before the move.
    world->stepFrames(10);
    ASSERT_GT(particles->particleCount(), 0u);
    go->transform.setPosition({0, 0, -50});
    // Cleared and stopped as well as moved, so no live particle can hold the system in view.
    particles->Clear();
    particles->Stop();
    world->step();
    EXPECT_EQ(counter->calls, 1);
}

TEST_F(VisibilityTest, HandlersMayDestroyOrHideTheirObjects) {
    addCamera();
    std::vector<core::Ref<core::GameObject>> destroyed, hidden;
    for (int i = 0; i < 4; ++i) {
        core::GameObject* a = addCube({float(i), 0, 10});
        a->AddComponent<DestroyWhenUnseen>();
        // Sits behind the destroying component, so raising the event has another component to
        // reach on an object already marked to go.
        a->AddComponent<InvisibleCounter>();
        destroyed.emplace_back(a);
        core::GameObject* b = addCube({float(i), 1, 10});
        b->AddComponent<HideWhenUnseen>();
        hidden.emplace_back(b);
    }
    world->step();
    // Eight objects leave in the same step, so the list of renderers shrinks by more than one on
    // account of a single pass.
    for (auto& r : destroyed) r->transform.setPosition({0, 0, -10});
    for (auto& r : hidden) r->transform.setPosition({0, 0, -10});
    world->step();
    for (auto& r : destroyed) EXPECT_FALSE(r) << "gone at the end of the frame";
    for (auto& r : hidden) {
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->activeSelf());
    }
    EXPECT_TRUE(world->system<core::RenderSystem>().meshRenderers().empty());
}

TEST_F(VisibilityTest, DisabledRenderersAreNotTested) {
    addCamera();
    core::GameObject* cube = addCube({0, 0, 10});
    auto* counter = cube->AddComponent<InvisibleCounter>();
    world->step();
    auto* renderer = cube->GetComponent<core::MeshRenderer>();
    // Switching the renderer off while in view is not leaving the view, and nor is the move that
    // follows while it is off.
    renderer->setEnabled(false);
    cube->transform.setPosition({0, 0, -10});
    world->stepFrames(2);
    EXPECT_EQ(counter->calls, 0);
    // Back on out of view: it starts unseen again.
    renderer->setEnabled(true);
    // Had the seen state from before the switch-off survived, these steps would raise a call.
    world->stepFrames(2);
    EXPECT_EQ(counter->calls, 0);
}

}  // namespace
