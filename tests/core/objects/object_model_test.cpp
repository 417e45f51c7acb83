#include "support/test_world.hpp"

#include "core/objects/class_wide.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/reflection.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Points at the running fixture's list. The world creates the probes, so they reach the list
// through this global rather than through a constructor argument.
std::vector<std::string>* gCalls = nullptr;

// Records every hook it receives, prefixed with its object's name.
class LifecycleProbe : public core::Behaviour {
public:
    void Awake() override { log("Awake"); }
    void OnEnable() override { log("OnEnable"); }
    void Start() override { log("Start"); }
    void Update() override { log("Update"); }
    void OnDisable() override { log("OnDisable"); }
    void OnDestroy() override { log("OnDestroy"); }

    static void describe(core::Describe<LifecycleProbe>&) {}

private:
    void log(const char* hook) {
        // Hooks that arrive while no fixture is listening are dropped.
        if (gCalls) gCalls->push_back(name() + "." + hook);
    }
};

class ObjectModel : public ::testing::Test {
protected:
    void SetUp() override { gCalls = &calls; }
    // Must happen before the members are destroyed: calls is declared after world and so goes
    // first, and a hook running during the world's destruction would otherwise write into a dead
    // vector.
    void TearDown() override { gCalls = nullptr; }
    // Hands over the recorded calls and leaves the list empty, so each check sees only what
    // happened since the previous one.
    std::vector<std::string> take() { return std::exchange(calls, {}); }

    testing_support::TestWorld world;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(ObjectModel, HooksRunInLifecycleOrder) {
    auto* go = world->createObject("A");
    // Awake and OnEnable run inside this call, while Start waits for the next step and comes just
    // before the first Update.
    go->AddComponent<LifecycleProbe>();
    EXPECT_EQ(take(), (Calls{"A.Awake", "A.OnEnable"}));
    world->step();
    EXPECT_EQ(take(), (Calls{"A.Start", "A.Update"}));
    world->step();
    EXPECT_EQ(take(), (Calls{"A.Update"}));
    world->Destroy(go);
    EXPECT_TRUE(take().empty()) << "destruction waits for the end of the frame";
    world->step();
    // The doomed object still gets its Update in that frame, and is disabled before it is
    // destroyed.
    EXPECT_EQ(take(), (Calls{"A.Update", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(ObjectModel, DeactivatedParentHoldsBackChildren) {
    auto* parent = world->createObject("P");
    // The parent is switched off before the child exists, so the child's probe has no active
    // moment in which to wake.
    parent->SetActive(false);
    auto* child = world->createObject("C", &parent->transform);
    child->AddComponent<LifecycleProbe>();
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    world->step();
    EXPECT_TRUE(take().empty()) << "no Awake under an inactive parent";
    parent->SetActive(true);
    // Activation delivers the held-back hooks at once, without waiting for a step.
    EXPECT_EQ(take(), (Calls{"C.Awake", "C.OnEnable"}));
    world->step();
    EXPECT_EQ(take(), (Calls{"C.Start", "C.Update"}));
    parent->SetActive(false);
    EXPECT_EQ(take(), (Calls{"C.OnDisable"}));
    world->step();
    EXPECT_TRUE(take().empty());
}

TEST_F(ObjectModel, ChildInactiveInItselfStaysInactiveWhenParentActivates) {
    auto* parent = world->createObject("P");
    auto* child = world->createObject("C", &parent->transform);
    child->AddComponent<LifecycleProbe>();
    child->SetActive(false);
    parent->SetActive(false);
    // Discards the hooks from setup, so the check below sees only the effect of reactivating the
    // parent.
    take();
    parent->SetActive(true);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(take().empty());
}

TEST_F(ObjectModel, DisabledComponentStartsOnlyWhenEnabled) {
    auto* go = world->createObject("A");
    auto* probe = go->AddComponent<LifecycleProbe>();
    probe->setEnabled(false);
    take();
    world->stepFrames(2);
    EXPECT_TRUE(take().empty());
    probe->setEnabled(true);
    world->step();
    // Awake is missing here because it already ran when the component was added; Start was still
    // owed.
    EXPECT_EQ(take(), (Calls{"A.OnEnable", "A.Start", "A.Update"}));
}

TEST_F(ObjectModel, RefReadsNullOnceTargetIsGone) {
    auto* go = world->createObject("A");
    auto* probe = go->AddComponent<LifecycleProbe>();
    core::Ref<core::GameObject> objectRef(go);
    core::Ref<LifecycleProbe> componentRef(probe);
    // A copy inside a container must read null as well, not just the original handle.
    std::vector<core::Ref<LifecycleProbe>> classWideList{componentRef};
    world->Destroy(go);
    EXPECT_TRUE(objectRef) << "still there until the end of the frame";
    world->step();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_EQ(classWideList[0].get(), nullptr);
    // A new object may reuse the slot; the old handle must not see it.
    auto* other = world->createObject("B");
    EXPECT_FALSE(objectRef);
    EXPECT_NE(objectRef.get(), other);
}

TEST_F(ObjectModel, DestroyingParentTakesChildren) {
    auto* parent = world->createObject("P");
    auto* child = world->createObject("C", &parent->transform);
    child->AddComponent<LifecycleProbe>();
    take();
    core::Ref<core::GameObject> childRef(child);
    world->Destroy(parent);
    world->step();
    EXPECT_FALSE(childRef);
    // Zero objects shows that the child was removed too, not merely detached from its parent.
    EXPECT_EQ(world->objectCount(), 0u);
}

TEST_F(ObjectModel, FindsOnlyActiveObjectsByTag) {
    auto* a = world->createObject("A");
    auto* b = world->createObject("B");
    auto* c = world->createObject("C");
    for (auto* o : {a, b, c}) o->setTag("Player");
    b->SetActive(false);
    EXPECT_EQ(world->FindWithTag("Player"), a);
    // Matches come in creation order, with the inactive b left out. Lookup by name skips it too.
    EXPECT_EQ(world->FindGameObjectsWithTag("Player"), (std::vector<core::GameObject*>{a, c}));
    EXPECT_EQ(world->FindWithTag("Nobody"), nullptr);
    EXPECT_EQ(world->Find("B"), nullptr);
    EXPECT_EQ(world->Find("C"), c);
}

// The finders read lists kept as objects join, change tag and leave.
TEST_F(ObjectModel, FindersFollowTagChangesAndDestruction) {
    auto* a = world->createObject("A");
    auto* b = world->createObject("B");
    auto* c = world->createObject("C");
    auto* pa = a->AddComponent<LifecycleProbe>();
    auto* pc = c->AddComponent<LifecycleProbe>();
    a->setTag("Player");
    b->setTag("Player");
    EXPECT_EQ(world->FindGameObjectsWithTag("Player"), (std::vector<core::GameObject*>{a, b}));
    a->setTag("Untagged");
    c->setTag("Player");
    EXPECT_EQ(world->FindWithTag("Player"), b);
    EXPECT_EQ(world->FindObjectsOfType<LifecycleProbe>(), (std::vector<LifecycleProbe*>{pa, pc}));
    world->Destroy(b);
    world->Destroy(pa);
    world->step();
    EXPECT_EQ(world->FindGameObjectsWithTag("Player"), (std::vector<core::GameObject*>{c}));
    EXPECT_EQ(world->FindObjectOfType<LifecycleProbe>(), pc);
    c->SetActive(false);
    EXPECT_EQ(world->FindObjectOfType<LifecycleProbe>(), nullptr) << "inactive objects are not found";
    EXPECT_EQ(world->FindWithTag("Player"), nullptr);
}

TEST_F(ObjectModel, GetComponentInChildrenSkipsInactiveUnlessAsked) {
    auto* root = world->createObject("Root");
    auto* hidden = world->createObject("Hidden", &root->transform);
    auto* probe = hidden->AddComponent<LifecycleProbe>();
    hidden->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<LifecycleProbe>(), nullptr);
    // Passing true includes inactive objects in the search.
    EXPECT_EQ(root->GetComponentInChildren<LifecycleProbe>(true), probe);
}

TEST(Transform, TurnsAndMovesInOwnAndWorldAxes) {
    testing_support::TestWorld world;
    auto* go = world->createObject("A");
    go->transform.rotate(core::Vec3{0, 90, 0});
    // A positive turn about +y takes +z towards +x.
    EXPECT_NEAR(go->transform.forward().x, 1, 1e-5);
    EXPECT_NEAR(go->transform.forward().z, 0, 1e-5);
    // Without a space argument the move follows the object's own axes. Its +z now points along
    // world +x, so x becomes 2; the next move names world space and changes z instead.
    go->transform.translate({0, 0, 2});
    EXPECT_NEAR(go->transform.position().x, 2, 1e-5);
    go->transform.translate({0, 0, 2}, core::Space::World);
    EXPECT_NEAR(go->transform.position().z, 2, 1e-5);
}

TEST(Transform, ChildFollowsParentAndKeepsWorldPoseWhenReparented) {
    testing_support::TestWorld world;
    auto* parent = world->createObject("P");
    auto* child = world->createObject("C");
    parent->transform.setPosition({10, 0, 0});
    parent->transform.setEulerAngles({0, 90, 0});
    child->transform.setPosition({10, 0, 5});
    child->transform.setParent(&parent->transform);
    EXPECT_NEAR(child->transform.position().z, 5, 1e-4);
    // The child lies 5 along world +z from the parent. After the 90 degree turn the parent's own
    // +x points along world -z, so that offset reads as -5 on local x.
    EXPECT_NEAR(child->transform.localPosition().x, -5, 1e-4);
    parent->transform.translate({0, 0, 1}, core::Space::World);
    EXPECT_NEAR(child->transform.position().z, 6, 1e-4);
    // Detaching must turn the local pose back into the same world pose.
    child->transform.setParent(nullptr);
    EXPECT_NEAR(child->transform.position().z, 6, 1e-4);
}

TEST(Transform, EulerAnglesRoundTrip) {
    // The angles are compared as given, so 270 and 350 must come back in that form and not as -90
    // and -10.
    for (core::Vec3 angles : {core::Vec3{0, 0, 0}, core::Vec3{10, 20, 30}, core::Vec3{0, 270, 0},
                              core::Vec3{350, 45, 5}}) {
        core::Vec3 back = core::eulerAngles(core::euler(angles));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], angles[i], 1e-3) << angles.x << "," << angles.y << "," << angles.z;
    }
}

}  // namespace

// Members of the unnamed namespace above are still visible at file scope, so the probe can be
// named here.
DM_REGISTER_COMPONENT(LifecycleProbe);

namespace {
class WatchesSight : public core::Behaviour {
public:
    // The body is empty because the override's existence is what gets detected.
    void OnBecameInvisible() override {}
};
// Overrides nothing itself, so it checks that an inherited handler counts.
class InheritsSight : public WatchesSight {};

TEST(ClassInfo, KnowsWhichClassesReactToBecomingInvisible) {
    EXPECT_TRUE(core::ClassInfo::of<WatchesSight>().handlesBecameInvisible);
    EXPECT_TRUE(core::ClassInfo::of<InheritsSight>().handlesBecameInvisible);
    EXPECT_FALSE(core::ClassInfo::of<LifecycleProbe>().handlesBecameInvisible);
}
}  // namespace

namespace {
namespace first {
// Shares its unqualified name with the class below; the namespaces are the sole difference.
class SameName : public core::Behaviour {};
}  // namespace first
namespace second {
class SameName : public core::Behaviour {};
}  // namespace second

TEST(ClassInfoDeathTest, ASecondClassOfTheSameNameIsRefusedByName) {
    // Claims the name first. The second lookup ends the process, so EXPECT_DEATH runs it in a
    // child process and matches the message there.
    core::ClassInfo::of<first::SameName>();
    EXPECT_DEATH(core::ClassInfo::of<second::SameName>(), "two component classes are named SameName");
}

// Each reset is handed nothing but the variable, so it must be declared after it: static members
// here are initialised in declaration order, and the reset then finds the declared value in place.
struct Tally {
    static inline int count = 3;
    static inline const core::ClassWideReset countReset{count};
    static inline std::vector<std::string> names{"first"};
    static inline const core::ClassWideReset namesReset{names};
};

TEST(ClassWideValues, OneResetPutsEachBackToItsDeclaredValue) {
    Tally::count = 9;
    Tally::names.push_back("second");
    // One call without arguments restores both the number and the vector.
    core::resetClassWideValues();
    EXPECT_EQ(Tally::count, 3);
    EXPECT_EQ(Tally::names, std::vector<std::string>{"first"});
}
}  // namespace
