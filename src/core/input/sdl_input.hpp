#pragma once
// The live InputSource: SDL keyboard, mouse (the primary pointer), touches,
// game controllers and the accelerometer. Without an accelerometer the tilt
// is emulated from ←/→, A/D and the left stick, ramped smoothly to ±1 g.
// The left stick is also reported whole, for the menus, and the open
// controllers' motors take the game's rumble.
#include "core/input/input.hpp"

#include <cstdint>
#include <vector>

struct _SDL_GameController;
struct _SDL_Sensor;
union SDL_Event;
struct SDL_MouseButtonEvent;
struct SDL_TouchFingerEvent;
struct SDL_ControllerAxisEvent;
struct SDL_ControllerButtonEvent;
struct SDL_SensorEvent;

namespace core {

class Window;

// How SDL's controller type (SDL_GameControllerType) shows its face buttons.
PadFaces padFacesOf(int controllerType);

class SdlInput final : public InputSource, public RumbleMotors {
public:
    explicit SdlInput(Window& window);
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void poll(int64_t frame, std::vector<InputEvent>& out) override;
    void drive(const MotorCommand& command) override;

    bool hasAccelerometer() const { return sensor_ != nullptr; }
    // The player's bindings, sensitivity and dead zone, read as each event
    // comes; the defaults until this is called.
    void useTuning(const InputTuning& tuning) { tuning_ = &tuning; }

    // How fast the emulated tilt follows the keys, in g per second.
    static constexpr float kTiltRate = 4;
    // One step of the emulated tilt towards `target`; a stall counts as 0.1 s at most.
    static float rampTilt(float current, float target, float seconds);

private:
    struct Polling;
    void handle(const SDL_Event& e, Polling& p);
    void onQuit(Polling& p);
    void onKey(Key k, bool down, Polling& p);
    void onMouseButton(const SDL_MouseButtonEvent& e, Polling& p);
    void onFinger(const SDL_TouchFingerEvent& e, Polling& p);
    void onButton(const SDL_ControllerButtonEvent& e, Polling& p);
    void onStick(const SDL_ControllerAxisEvent& e, Polling& p);
    // Says which pad the player holds when it is not the one said last.
    void padUsed(int instanceId, Polling& p);
    void onSensor(const SDL_SensorEvent& e, Polling& p);
    void openController(int deviceIndex);
    // False when no open controller had that id.
    bool closeController(int instanceId);
    // A stick or accelerometer reading through the dead zone and sensitivity.
    float tuned(float reading) const;
    void releaseAll(int64_t frame, std::vector<InputEvent>& out);
    void emulateTilt(int64_t frame, float seconds, std::vector<InputEvent>& out);
    Vec2 toPixels(float x, float y) const;

    Window& window_;
    const InputTuning defaultTuning_;
    const InputTuning* tuning_ = &defaultTuning_;
    std::vector<_SDL_GameController*> controllers_;
    _SDL_Sensor* sensor_ = nullptr;
    std::vector<Key> held_;
    bool steerLeft_ = false, steerRight_ = false;
    float stick_ = 0;
    Vec2 menuStick_{0}, sentMenuStick_{0};
    PadFaces sentFaces_ = PadFaces::Letters;
    float tilt_ = 0;
    uint64_t lastTicks_ = 0;
    int64_t primaryFinger_ = -1;
    bool quitSent_ = false;
};

}  // namespace core
