#pragma once
// A gamepad's two rumble motors as the game asks for them: effects overlap,
// each motor runs at the strongest asked of it, and the motors hear only
// changes (and a refresh while a long hum lasts), never one call a frame.
#include <vector>

namespace core {

// low drives the heavy motor (a thud), high the light one (a buzz), each 0 … 1.
struct RumbleEffect {
    float low = 0;
    float high = 0;
    float seconds = 0;
};

// What a pad's motors are told: these strengths for `seconds`, unless told again first.
struct MotorCommand {
    float low = 0;
    float high = 0;
    float seconds = 0;
    bool operator==(const MotorCommand&) const = default;
};

class RumbleMotors {
public:
    virtual ~RumbleMotors() = default;
    virtual void drive(const MotorCommand& command) = 0;
};

// Headless twin: keeps every command, so tests can see what the pad was asked.
class RecordedMotors final : public RumbleMotors {
public:
    void drive(const MotorCommand& command) override { commands.push_back(command); }
    std::vector<MotorCommand> commands;
};

class Rumble {
public:
    // A one-off, or a hum asked for again every frame while it lasts.
    void play(const RumbleEffect& effect);
    // The player's option; switching it off stops the motors at once.
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }

    // Null: the recording twin.
    void setMotors(RumbleMotors* motors);
    RecordedMotors recorded;

    // Frame phase 1: `seconds` of real time passed; tells the motors what changed.
    void advance(float seconds);

    // A command outlives the frame that sent it by this much, so a stalled
    // frame does not cut a hum, and a hung game stops shaking soon after.
    static constexpr float kCommandHold = 0.5f;

private:
    struct Playing {
        float low, high, left;
    };
    void send(const MotorCommand& command);

    std::vector<Playing> playing_;
    RumbleMotors* motors_ = &recorded;
    bool enabled_ = true;
    float sentLow_ = 0, sentHigh_ = 0;
    float motorsLeft_ = 0;  // how long the last command still runs
};

}  // namespace core
