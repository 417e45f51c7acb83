/*
 * Follows a caption typed out piece by piece by a scheduled routine. typeText shows the first
 * piece before it returns; the routine then waits letterPause in scaled time between pieces and
 * once more after the last. The tests step the world, compare the visible text and use the routine
 * count to tell whether typing has ended.
 */
#include "support/test_world.hpp"

#include "core/objects/game_object.hpp"
#include "core/ui/text.hpp"
#include "presentation/auto_type.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The members build on one another in this order: world, object, then its components.
struct AutoTypeTest : ::testing::Test {
    testing_support::TestWorld world;
    core::GameObject* go = world->createObject("Caption");
    core::Text* text = go->AddComponent<core::Text>();
    AutoType* typer = go->AddComponent<AutoType>();
};

TEST_F(AutoTypeTest, TypesACharacterAFrameAndAPauseApart) {
    typer->letterPause = 0.1f;
    text->text = "old";
    typer->typeText(*text, "Go!");
    EXPECT_EQ(typer->message, "Go!");
    EXPECT_EQ(text->text, "G");
    world->stepSeconds(0.05);
    EXPECT_EQ(text->text, "G");
    // 0.15 s in all, which is past the first pause of 0.1 s but short of a second.
    world->stepSeconds(0.1);
    EXPECT_EQ(text->text, "Go");
    world->stepSeconds(0.12);
    EXPECT_EQ(text->text, "Go!");
    EXPECT_EQ(world->scheduler().routineCount(), 1u);  // the last pause
    world->stepSeconds(0.3);
    EXPECT_EQ(world->scheduler().routineCount(), 0u);
}

TEST_F(AutoTypeTest, StandsStillAtTimeScaleZero) {
    typer->typeText(*text, "abc");
    world->time.timeScale = 0;
    // Frames go by but no scaled time does, so the pause after the first letter never runs out.
    world->stepFrames(120);
    EXPECT_EQ(text->text, "a");
    world->time.timeScale = 1;
    world->stepSeconds(1);
    EXPECT_EQ(text->text, "abc");
}

TEST_F(AutoTypeTest, EmptyMessageClearsTheTextAndTypesNothing) {
    text->text = "Loading";
    typer->typeText(*text, "");
    EXPECT_EQ(text->text, "");
    world->stepSeconds(1);
    EXPECT_EQ(text->text, "");
}

// The typing steps through 16-bit units, so a character beyond them takes two
// steps; it shows whole on the second, never as a broken half.
TEST_F(AutoTypeTest, TypesBySixteenBitUnitsAndShowsEachCharacterWhole) {
    struct Case {
        const char* message;
        std::vector<std::string> shown;  // after typeText, then after each step of two frames
    };
    // A character of two or three UTF-8 bytes is one 16-bit unit and takes one step; one of four
    // bytes is two units, so the text stays the same for a step. The literals are split before b
    // because b is a hex digit and would join the escape.
    const Case cases[] = {
        {"Z\xC3\xA9!", {"Z", "Z\xC3\xA9", "Z\xC3\xA9!"}},
        {"a\xE2\x82\xAC", {"a", "a\xE2\x82\xAC"}},
        {"a\xF0\x9F\x98\x80" "b", {"a", "a", "a\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80" "b"}},
        {"\xF0\x9F\x98\x80", {"", "\xF0\x9F\x98\x80"}},
    };
    typer->letterPause = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        typer->typeText(*text, c.message);
        for (size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_EQ(text->text, c.shown[i]) << "step " << i;
            world->stepFrames(2);
        }
        // Lets the routine finish before the next case types into the same text.
        world->stepFrames(2);  // the closing pause
        EXPECT_EQ(world->scheduler().routineCount(), 0u);
        EXPECT_EQ(text->text, c.shown.back());
    }
}

TEST_F(AutoTypeTest, ATextDestroyedMidwayEndsTheTyping) {
    // The text sits on another object, so the typer and its routine outlive it and the routine has
    // to end by itself.
    core::GameObject* other = world->createObject("Other");
    core::Text* target = other->AddComponent<core::Text>();
    typer->typeText(*target, "long message");
    world->stepFrames(10);
    world->Destroy(other);
    world->stepSeconds(5);
    EXPECT_EQ(world->scheduler().routineCount(), 0u);
}

}  // namespace
