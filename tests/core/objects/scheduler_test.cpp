#include "support/test_world.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/reflection.hpp"
#include "core/time/routine.hpp"

#include <gtest/gtest.h>

namespace {

class Ticker : public core::Behaviour {
public:
    int ticks = 0;
    std::vector<double> stamps;
    void Tick() {
        ++ticks;
        stamps.push_back(world().time.time);
    }
    void Other() {}

    core::Routine waitThenMark(float seconds) {
        co_await core::WaitForSeconds{seconds};
        // Reads game time after the wait, so the mark follows timeScale and not the length of real
        // time stepped.
        marked = world().time.time;
        co_await core::NextFrame{};
        afterNextFrame = world().time.frameCount;
    }
    // A negative value means the routine has not got past its first wait, which several tests
    // assert.
    double marked = -1;
    int64_t afterNextFrame = -1;

    // The strings given to invoke are matched against these names, so a method left out here
    // cannot be called by name.
    static void describe(core::Describe<Ticker>& d) { d.method("Tick", &Ticker::Tick).method("Other", &Ticker::Other); }
};

struct SchedulerTest : ::testing::Test {
    // Must stay the first member: the initialisers of go and ticker use it, and members are built
    // in declaration order.
    testing_support::TestWorld world;
    core::GameObject* go = world->createObject("T");
    Ticker* ticker = go->AddComponent<Ticker>();
};

TEST_F(SchedulerTest, DelayedCallRunsOnceAfterItsDelay) {
    ticker->invoke("Tick", 0.5f);
    EXPECT_TRUE(ticker->isInvoking("Tick"));
    world->stepSeconds(0.45);
    EXPECT_EQ(ticker->ticks, 0);
    world->stepSeconds(0.1);
    EXPECT_EQ(ticker->ticks, 1);
    world->stepSeconds(1);
    EXPECT_EQ(ticker->ticks, 1);
    EXPECT_FALSE(ticker->isInvoking());
}

TEST_F(SchedulerTest, TimeScaleZeroHoldsCallsRoutinesAndDestruction) {
    ticker->invokeRepeating("Tick", 0.1f, 0.1f);
    ticker->startRoutine(ticker->waitThenMark(0.2f));
    auto* doomed = world->createObject("Doomed");
    // Turns false once the object is destroyed, which the raw pointer could not show.
    core::Ref<core::GameObject> doomedRef(doomed);
    world->Destroy(doomed, 0.3f);
    world->time.timeScale = 0;
    world->stepSeconds(5);
    EXPECT_EQ(ticker->ticks, 0);
    EXPECT_LT(ticker->marked, 0);
    EXPECT_TRUE(doomedRef);
    world->time.timeScale = 1;
    world->stepSeconds(0.5);
    // Calls fall due at 0.1, 0.2, 0.3, 0.4 and 0.5 s; asking for four leaves room for the last to
    // miss the final frame.
    EXPECT_GE(ticker->ticks, 4);
    EXPECT_GT(ticker->marked, 0);
    EXPECT_FALSE(doomedRef);
}

TEST_F(SchedulerTest, CancelByNameLeavesOtherCalls) {
    ticker->invoke("Tick", 0.1f);
    ticker->invoke("Other", 0.1f);
    ticker->cancelInvoke("Tick");
    EXPECT_FALSE(ticker->isInvoking("Tick"));
    EXPECT_TRUE(ticker->isInvoking("Other"));
    world->stepSeconds(0.5);
    EXPECT_EQ(ticker->ticks, 0);
}

TEST_F(SchedulerTest, UnknownMethodIsLoggedAndIgnored) {
    ticker->invoke("Nope", 0.1f);
    EXPECT_FALSE(ticker->isInvoking());
    EXPECT_TRUE(world.capture->contains("Ticker has no operation \"Nope\""));
}

TEST_F(SchedulerTest, RoutineResumesOnScaledTime) {
    world->time.timeScale = 0.5f;
    ticker->startRoutine(ticker->waitThenMark(1.0f));
    world->stepSeconds(1.5);
    EXPECT_LT(ticker->marked, 0) << "1.5 s of real time is 0.75 s of game time";
    // Adds 0.3 s of game time, 1.05 s in total, just past the one second wait.
    world->stepSeconds(0.6);
    EXPECT_NEAR(ticker->marked, 1.0, 1.0 / 60);
    EXPECT_GT(ticker->afterNextFrame, 0);
}

TEST_F(SchedulerTest, CallsAndRoutinesStopWithTheirComponent) {
    ticker->invoke("Tick", 0.1f);
    ticker->startRoutine(ticker->waitThenMark(0.1f));
    world->Destroy(go);
    world->stepSeconds(0.5);
    // The ticker went with its object, so the scheduler is asked instead.
    EXPECT_EQ(world->scheduler().routineCount(), 0u);
}

TEST_F(SchedulerTest, RoutineStopsWhenObjectIsDeactivated) {
    ticker->startRoutine(ticker->waitThenMark(0.2f));
    go->SetActive(false);
    // Switching back on before any frame runs shows that a stopped routine is not picked up again.
    go->SetActive(true);
    world->stepSeconds(0.5);
    EXPECT_LT(ticker->marked, 0);
}

TEST(Random, RangesHonourTheirBounds) {
    core::Random random(42);
    bool sawLow = false;
    for (int i = 0; i < 10000; ++i) {
        int v = random.range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "the upper bound of an int range is excluded";
        sawLow |= v == 0;
        float f = random.range(-1.5f, 1.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 1.5f);
        ASSERT_LE(glm::length(random.insideUnitSphere()), 1.0f + 1e-6f);
    }
    EXPECT_TRUE(sawLow);
    // Equal bounds would leave a half-open range empty; the result is the bound itself.
    EXPECT_EQ(random.range(5, 5), 5);
    core::Random a(7), b(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.next(), b.next()) << "same seed, same run";
}

}  // namespace

// Sits at global scope, between the two unnamed namespaces; Ticker is still visible here.
DM_REGISTER_COMPONENT(Ticker);

namespace {
TEST(ScriptedInput, EventsAddedOutOfOrderArriveOnTheirFrame) {
    core::ScriptedInput script;
    script.keyPress(5, core::Key::A, 6);
    script.keyPress(2, core::Key::B, 3);
    std::vector<core::InputEvent> events;
    script.poll(1, events);
    EXPECT_TRUE(events.empty());
    script.poll(2, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key, core::Key::B);
    script.keyPress(4, core::Key::C, 5);
    events.clear();
    // Frame 3 was not polled, so its event arrives now, ahead of frame 4's, while A waits for
    // frame 5.
    script.poll(4, events);
    ASSERT_EQ(events.size(), 2u) << "B's release at 3 and C's press at 4";
    EXPECT_EQ(events[1].key, core::Key::C);
}

TEST(ScriptedInput, RecordedLinesParseBack) {
    core::InputEvent tilt{12, core::InputEvent::Type::Tilt};
    tilt.acceleration = {0.5f, 0, -1};
    core::InputEvent tap{13, core::InputEvent::Type::PointerDown, core::Key::None, {100, 200}};
    core::InputEvent key{14, core::InputEvent::Type::KeyDown, core::Key::Space};
    core::InputEvent stick{15, core::InputEvent::Type::Stick};
    stick.stick = {-0.25f, 0.75f};
    core::InputEvent pad{16, core::InputEvent::Type::PadUsed};
    pad.faces = core::PadFaces::Shapes;
    std::string text;
    for (const core::InputEvent& e : {tilt, tap, key, stick, pad}) text += core::ScriptedInput::format(e) + "\n";
    std::string error;
    auto script = core::ScriptedInput::parse(text, error);
    ASSERT_TRUE(script) << error;
    std::vector<core::InputEvent> events;
    script->poll(20, events);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_FLOAT_EQ(events[0].acceleration.x, 0.5f);
    EXPECT_EQ(events[1].position, core::Vec2(100, 200));
    EXPECT_EQ(events[2].key, core::Key::Space);
    EXPECT_EQ(events[3].stick, core::Vec2(-0.25f, 0.75f));
    EXPECT_EQ(events[4].faces, core::PadFaces::Shapes);
    EXPECT_FALSE(core::ScriptedInput::parse("3 jump", error));
    EXPECT_NE(error.find("unknown event \"jump\""), std::string::npos);
    EXPECT_FALSE(core::ScriptedInput::parse("3 padused round", error)) << "faces are letters or shapes";
}

// A recording runs forward: one line names where an edited file goes back.
TEST(ScriptedInput, FramesGoingBackwardsAreRefusedByLine) {
    std::string error;
    EXPECT_TRUE(core::ScriptedInput::parse("5 quit\n5 quit\n6 quit\n", error)) << error;
    EXPECT_FALSE(core::ScriptedInput::parse("5 quit\n# a note\n9 quit\n7 quit\n", error));
    EXPECT_EQ(error, "line 4: frame 7 comes after frame 9");
}
}  // namespace
