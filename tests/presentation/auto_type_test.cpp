#include "support/test_world.hpp"

#include "core/game_object.hpp"
#include "core/text.hpp"
#include "presentation/auto_type.hpp"

#include <gtest/gtest.h>

namespace {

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

TEST_F(AutoTypeTest, MultiByteCharactersAreTypedWhole) {
    typer->letterPause = 0;
    typer->typeText(*text, "Zé!");
    EXPECT_EQ(text->text, "Z");
    world->step();
    world->step();
    EXPECT_EQ(text->text, "Z\xC3\xA9");
}

TEST_F(AutoTypeTest, ATextDestroyedMidwayEndsTheTyping) {
    core::GameObject* other = world->createObject("Other");
    core::Text* target = other->AddComponent<core::Text>();
    typer->typeText(*target, "long message");
    world->stepFrames(10);
    world->Destroy(other);
    world->stepSeconds(5);
    EXPECT_EQ(world->scheduler().routineCount(), 0u);
}

}  // namespace
