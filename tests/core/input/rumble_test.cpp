// The rumble as the motors hear it: overlapping effects run at the strongest,
// a hum asked every frame reaches the motors now and then, not every frame,
// and switched off the pad stops at once and stays still.
#include "core/input/rumble.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr core::RumbleEffect kHum{.low = 0.25f, .high = 0, .seconds = 0.1f};
constexpr core::RumbleEffect kThud{.low = 1, .high = 0.7f, .seconds = 0.3f};

struct Pad {
    core::Rumble rumble;
    const std::vector<core::MotorCommand>& heard() const { return rumble.recorded.commands; }
    core::MotorCommand last() const { return heard().empty() ? core::MotorCommand{} : heard().back(); }
    // Frames of a hum asked every frame, as a boost does.
    void humFor(int frames) {
        for (int i = 0; i < frames; ++i) {
            rumble.play(kHum);
            rumble.advance(kFrame);
        }
    }
};

TEST(Rumble, AThudOverAHumRunsAtTheStrongestThenTheHumGoesOnThenStops) {
    Pad pad;
    pad.humFor(60);
    EXPECT_EQ(pad.last().low, kHum.low);
    EXPECT_GE(pad.last().seconds, kHum.seconds) << "a command outlasts the frame that sent it";
    EXPECT_LE(pad.heard().size(), 3u) << "a second of hum reaches the motors a couple of times, not every frame";

    pad.rumble.play(kThud);
    pad.humFor(1);
    EXPECT_EQ(pad.last(), (core::MotorCommand{kThud.low, kThud.high, pad.last().seconds}));
    pad.humFor(20);
    EXPECT_EQ(pad.last().low, kHum.low) << "the thud is over: back to the hum";
    EXPECT_EQ(pad.last().high, 0);

    for (int i = 0; i < 10; ++i) pad.rumble.advance(kFrame);
    EXPECT_EQ(pad.last(), core::MotorCommand{}) << "no longer asked: the motors are told to stop";
}

TEST(Rumble, SwitchedOffThePadStopsAtOnceAndIsAskedNothingMore) {
    Pad pad;
    pad.humFor(5);
    pad.rumble.setEnabled(false);
    EXPECT_EQ(pad.last(), core::MotorCommand{});
    const size_t heard = pad.heard().size();
    pad.rumble.play(kThud);
    pad.humFor(30);
    EXPECT_EQ(pad.heard().size(), heard);

    pad.rumble.setEnabled(true);
    pad.rumble.play(kThud);
    pad.rumble.advance(kFrame);
    EXPECT_EQ(pad.last().low, kThud.low) << "on again, it plays what it is asked";
}

}  // namespace
