// Trigger actions: counts, repeats, targets that are objects, components or gone,
// chains of triggers and the enable and disable occasions.
#include "support/test_world.hpp"

#include "core/animation/animation.hpp"
#include "core/objects/assets.hpp"
#include "core/objects/load_context.hpp"
#include "core/physics/physics.hpp"
#include "hud/tovik_event.hpp"

#include <gtest/gtest.h>

namespace {

struct Events {
    core::GameObject* object(const char* name, bool active = true) {
        core::GameObject* o = tw->createObject(name);
        o->SetActive(active);
        return o;
    }
    // Without a target, target.set stays false and the action falls on the trigger's own object.
    Tovik_Event* event(core::GameObject* on, Tovik_Event::Mode action, core::GameObject* target) {
        auto* e = on->AddComponent<Tovik_Event>();
        e->action = action;
        if (target) {
            // Kept apart from the pointer so that a target that was given and later destroyed can
            // be told from one never given.
            e->target.set = true;
            e->target.object = target;
        }
        return e;
    }
    testing_support::TestWorld tw;
};

TEST(TovikEvent, ActsOnTheNthOccasionOnlyUnlessItRepeats) {
    struct Case {
        int count;
        bool repeat;
        std::vector<bool> shownAfter;  // the target after each occasion, hidden again between them
    };
    // A count of 3 lets two occasions pass, acts on the third and is then used up. With repeat on,
    // a count of 1 acts every time.
    for (const Case& c : {Case{1, false, {true, false, false}}, Case{3, false, {false, false, true, false}},
                          Case{1, true, {true, true, true}}}) {
        SCOPED_TRACE(c.count);
        Events e;
        core::GameObject* target = e.object("Target", false);
        Tovik_Event* trigger = e.event(e.object("Trigger"), Tovik_Event::Mode::Activate, target);
        trigger->triggerCount = c.count;
        trigger->repeatTrigger = c.repeat;
        for (size_t i = 0; i < c.shownAfter.size(); ++i) {
            trigger->DoActivateTrigger();
            EXPECT_EQ(target->activeSelf(), c.shownAfter[i]) << "occasion " << i + 1;
            // Hidden again so that the next occasion has something to change; a target left
            // showing would look the same whether the trigger acted or not.
            target->SetActive(false);
        }
    }
}

TEST(TovikEvent, EnableNeedsAComponentAndAGoneTargetIsNotTheOwnObject) {
    Events e;
    core::GameObject* holder = e.object("Holder");
    auto* inner = holder->AddComponent<Tovik_Event>();
    inner->setEnabled(false);

    // Enable aimed at an object does not reach the components on it, so inner stays off until it
    // is the target itself.
    e.event(e.object("OnObject"), Tovik_Event::Mode::Enable, holder)->DoActivateTrigger();
    EXPECT_FALSE(inner->enabled());

    Tovik_Event* onComponent = e.event(e.object("OnComponent"), Tovik_Event::Mode::Enable, nullptr);
    onComponent->target.set = true;
    onComponent->target.component = inner;
    onComponent->DoActivateTrigger();
    EXPECT_TRUE(inner->enabled());

    core::GameObject* gone = e.object("Gone");
    core::GameObject* own = e.object("Own");
    Tovik_Event* hide = e.event(own, Tovik_Event::Mode::Deactivate, gone);
    e.tw->Destroy(gone);
    e.tw->step();
    hide->DoActivateTrigger();
    // Had the lost target been replaced by the trigger's own object, Deactivate would have hidden
    // Own.
    EXPECT_TRUE(own->activeSelf());
}

TEST(TovikEvent, ATriggerPassesTheOccasionOnDownTheTarget) {
    Events e;
    core::GameObject* last = e.object("Last", false);
    core::GameObject* middle = e.object("Middle");
    core::GameObject* child = e.tw->createObject("Child", &middle->transform);
    Tovik_Event* relay = e.event(child, Tovik_Event::Mode::Activate, last);
    // The relay sits on a child of the target and needs two occasions, so the first one passed
    // down only counts and the second shows Last.
    relay->triggerCount = 2;
    Tovik_Event* first = e.event(e.object("First"), Tovik_Event::Mode::Trigger, middle);
    // Without the repeat, first would be used up after one occasion and the relay would never get
    // its second.
    first->repeatTrigger = true;
    first->DoActivateTrigger();
    EXPECT_FALSE(last->activeSelf());
    first->DoActivateTrigger();
    EXPECT_TRUE(last->activeSelf());
}

TEST(TovikEvent, RunAtOnEnableWithDeactivateHidesItsObjectTheFirstTimeItShows) {
    Events e;
    // Starts inactive so that RunAtOnEnable can be set before the object is first enabled.
    core::GameObject* hint = e.object("Hint", false);
    Tovik_Event* self = e.event(hint, Tovik_Event::Mode::Deactivate, nullptr);
    self->RunAtOnEnable = true;
    hint->SetActive(true);
    EXPECT_FALSE(hint->activeSelf());
    // The only occasion is used up, which is why the hint stays visible the next time it is shown.
    EXPECT_EQ(self->triggerCount, 0);
    hint->SetActive(true);
    EXPECT_TRUE(hint->activeSelf());
}

TEST(TovikEvent, AColliderEnteringTheVolumeIsAnOccasion) {
    Events e;
    core::GameObject* target = e.object("Target", false);
    core::GameObject* gate = e.object("Gate");
    gate->AddComponent<core::BoxCollider>()->isTrigger = true;
    e.event(gate, Tovik_Event::Mode::Activate, target);
    core::GameObject* mover = e.object("Mover");
    // At 10 units a second the mover goes from z = -5 to z = 5 in the second stepped below,
    // through the gate at the origin about halfway. Gravity is off so that it doesn't drop beneath
    // the gate.
    mover->transform.setPosition({0, 0, -5});
    auto* body = mover->AddComponent<core::Rigidbody>();
    body->useGravity = false;
    mover->AddComponent<core::SphereCollider>();
    body->setVelocity({0, 0, 10});
    e.tw->stepSeconds(1);
    EXPECT_TRUE(target->activeSelf());
}

// The message of a Trigger reaches every component below its target, hidden
// objects and switched-off components included, as a scene author expects.
TEST(TovikEvent, ATriggerReachesHiddenObjectsAndSwitchedOffEvents) {
    enum class Setup { HiddenActivatesItself, DisabledHidesItsObject, HiddenReplaced, HiddenAnimated, RunAtDisableShowsAnother };
    struct Case {
        const char* name;
        Setup setup;
    };
    for (const Case& c : {Case{"hidden target", Setup::HiddenActivatesItself},
                          Case{"disabled event", Setup::DisabledHidesItsObject}, Case{"replace", Setup::HiddenReplaced},
                          Case{"animate", Setup::HiddenAnimated}, Case{"run at disable", Setup::RunAtDisableShowsAnother}}) {
        SCOPED_TRACE(c.name);
        Events e;
        const bool hidden = c.setup != Setup::DisabledHidesItsObject;
        core::GameObject* target = e.object("Target", hidden);
        core::GameObject* child = e.tw->createObject("Child", &target->transform);
        core::GameObject* other = e.object("Other", false);
        Tovik_Event* inner = nullptr;
        switch (c.setup) {
            case Setup::HiddenActivatesItself: inner = e.event(child, Tovik_Event::Mode::Activate, target); break;
            case Setup::DisabledHidesItsObject:
                inner = e.event(child, Tovik_Event::Mode::Deactivate, target);
                inner->setEnabled(false);
                break;
            case Setup::HiddenReplaced: {
                inner = e.event(child, Tovik_Event::Mode::Replace, target);
                core::LoadContext ctx(&e.tw->assets(), "trigger test");
                inner->source.asset = e.tw->assets().prefab("demo/sign", ctx);
                break;
            }
            case Setup::HiddenAnimated:
                inner = e.event(child, Tovik_Event::Mode::Animate, target);
                target->AddComponent<core::Animation>()->clip.position = {{0, core::Vec3{0}}, {2, core::Vec3{0, 3, 0}}};
                break;
            case Setup::RunAtDisableShowsAnother:
                inner = e.event(child, Tovik_Event::Mode::Activate, other);
                inner->RunAtDisable = true;
                break;
        }
        const core::Ref<core::GameObject> kept{target};
        const size_t objectsBefore = e.tw->objectCount();
        e.event(e.object("Trigger"), Tovik_Event::Mode::Trigger, target)->DoActivateTrigger();
        EXPECT_EQ(inner->triggerCount, 0) << "the occasion reached the event";
        e.tw->step();
        switch (c.setup) {
            case Setup::HiddenActivatesItself: EXPECT_TRUE(target->activeSelf()); break;
            case Setup::DisabledHidesItsObject: EXPECT_FALSE(target->activeSelf()); break;
            case Setup::HiddenReplaced:
                EXPECT_FALSE(kept) << "the target went";
                EXPECT_GE(e.tw->objectCount(), objectsBefore) << "and the copy of the source took its place";
                break;
            case Setup::HiddenAnimated: EXPECT_TRUE(target->GetComponent<core::Animation>()->isPlaying()); break;
            case Setup::RunAtDisableShowsAnother: EXPECT_TRUE(other->activeSelf()); break;
        }
    }
}

}  // namespace
