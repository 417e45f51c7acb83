#pragma once
#include <chrono>
#include <cstdint>

namespace core {

// Read by components as world().time. During fixed steps deltaTime is the step.
struct Time {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;  // a stall never floods the physics
    double time = 0;                        // scaled, since the world started
    double unscaledTime = 0;
    double timeSinceLevelLoad = 0;          // scaled
    int64_t frameCount = 0;
    // Overlays that cover the game (a full-screen ad) hold the scaled clock
    // still without touching the time scale, so a scale set while they are up
    // (a scene load, a pause panel) is the one that stands once they close.
    int holds = 0;
    bool held() const { return holds > 0; }
};

// Where frame lengths come from: the wall clock in a window, a fixed step in
// headless runs and tests so a run replays exactly.
class Clock {
public:
    virtual ~Clock() = default;
    virtual float nextFrameDelta() = 0;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(float step = 1.0f / 60.0f) : step(step) {}
    float nextFrameDelta() override { return step; }
    float step;
};

class RealClock final : public Clock {
public:
    float nextFrameDelta() override;

private:
    std::chrono::steady_clock::time_point last_{};
    bool started_ = false;
};

}  // namespace core
