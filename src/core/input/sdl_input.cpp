#include "core/input/sdl_input.hpp"

#include "core/platform/window.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace core {

namespace {

Key keyOf(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
    switch (code) {
        case SDL_SCANCODE_0: return Key::Digit0;
        case SDL_SCANCODE_LEFT: return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT: return Key::RightArrow;
        case SDL_SCANCODE_UP: return Key::UpArrow;
        case SDL_SCANCODE_DOWN: return Key::DownArrow;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN: return Key::Return;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK: return Key::Escape;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        case SDL_SCANCODE_F11: return Key::F11;
        case SDL_SCANCODE_F12: return Key::F12;
        default: return Key::None;
    }
}

Key padKeyOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return Key::PadA;
        case SDL_CONTROLLER_BUTTON_B: return Key::PadB;
        case SDL_CONTROLLER_BUTTON_X: return Key::PadX;
        case SDL_CONTROLLER_BUTTON_Y: return Key::PadY;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Key::PadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::PadRightShoulder;
        case SDL_CONTROLLER_BUTTON_START: return Key::PadStart;
        case SDL_CONTROLLER_BUTTON_BACK: return Key::PadBack;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::PadDpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::PadDpadRight;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::PadDpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::PadDpadDown;
        default: return Key::None;
    }
}

// The same keys as Input::horizontalAxis, tested after the player's bindings are applied.
bool steersLeft(Key k) { return k == Key::LeftArrow || k == Key::A || k == Key::PadDpadLeft; }
bool steersRight(Key k) { return k == Key::RightArrow || k == Key::D || k == Key::PadDpadRight; }

float axisReading(Sint16 value) { return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f); }

Uint16 motorStrength(float share) { return static_cast<Uint16>(std::lround(std::clamp(share, 0.0f, 1.0f) * 65535.0f)); }

}  // namespace

PadFaces padFacesOf(int controllerType) {
    switch (controllerType) {
        case SDL_CONTROLLER_TYPE_PS3:
        case SDL_CONTROLLER_TYPE_PS4:
        case SDL_CONTROLLER_TYPE_PS5: return PadFaces::Shapes;
        default: return PadFaces::Letters;
    }
}

SdlInput::SdlInput(Window& window) : window_(window) {
    // Fingers are handled as fingers; no mouse events made up from them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    // Takes the first accelerometer that opens and tries the next if one fails. With none, sensor_
    // stays null, which is what turns on the emulated tilt.
    for (int i = 0; i < SDL_NumSensors() && !sensor_; ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) sensor_ = SDL_SensorOpen(i);
    lastTicks_ = SDL_GetTicks64();
}

// Devices are closed before their subsystems quit, while the handles are still valid.
SdlInput::~SdlInput() {
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
    if (sensor_) SDL_SensorClose(sensor_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

// Takes SDL's device index, which is what the added event carries; the removed event carries an
// instance id instead, as closeController expects.
void SdlInput::openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) controllers_.push_back(c);
}

// Mouse positions come in window points: at 2 pixels per point, (100, 50) becomes (200, 100).
Vec2 SdlInput::toPixels(float x, float y) const { return Vec2(x, y) * window_.pixelsPerPoint(); }

void SdlInput::releaseAll(int64_t frame, std::vector<InputEvent>& out) {
    for (Key k : held_) out.push_back({frame, InputEvent::Type::KeyUp, k});
    held_.clear();
    steerLeft_ = steerRight_ = false;
    stick_ = 0;
    menuStick_ = Vec2(0);
}

// What the handlers share during one poll. It refers to the caller's vector, so it must not
// outlive that call.
struct SdlInput::Polling {
    int64_t frame;
    std::vector<InputEvent>& out;
    // Motion is reported once per frame, at the last place seen.
    bool moved = false;
    Vec2 movedTo{0};

    void pointer(InputEvent::Type type, Vec2 at) { out.push_back({frame, type, Key::None, at}); }
};

void SdlInput::poll(int64_t frame, std::vector<InputEvent>& out) {
    Polling polling{frame, out};
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, polling);
    if (polling.moved) polling.pointer(InputEvent::Type::PointerMove, polling.movedTo);
    // Once a frame, at the last place seen.
    if (menuStick_ != sentMenuStick_) {
        InputEvent stick{frame, InputEvent::Type::Stick};
        stick.stick = sentMenuStick_ = menuStick_;
        out.push_back(stick);
    }

    const uint64_t now = SDL_GetTicks64();
    const float seconds = static_cast<float>(now - lastTicks_) / 1000.0f;
    lastTicks_ = now;
    if (!sensor_) emulateTilt(frame, seconds, out);
}

void SdlInput::handle(const SDL_Event& e, Polling& p) {
    if (window_.handleEvent(e)) {
        if (e.type != SDL_WINDOWEVENT) return;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            releaseAll(p.frame, p.out);
            p.out.push_back({p.frame, InputEvent::Type::FocusLost});
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) p.out.push_back({p.frame, InputEvent::Type::FocusGained});
        return;
    }
    switch (e.type) {
        case SDL_QUIT: onQuit(p); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!e.key.repeat) onKey(keyOf(e.key.keysym.scancode), e.type == SDL_KEYDOWN, p);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: onMouseButton(e.button, p); break;
        case SDL_MOUSEMOTION:
            p.moved = true;
            p.movedTo = toPixels(float(e.motion.x), float(e.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: onFinger(e.tfinger, p); break;
        case SDL_CONTROLLERDEVICEADDED: openController(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (closeController(e.cdevice.which)) p.out.push_back({p.frame, InputEvent::Type::PadRemoved});
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: onButton(e.cbutton, p); break;
        case SDL_CONTROLLERAXISMOTION: onStick(e.caxis, p); break;
        case SDL_SENSORUPDATE: onSensor(e.sensor, p); break;
        default: break;
    }
}

void SdlInput::onQuit(Polling& p) {
    if (!quitSent_) p.out.push_back({p.frame, InputEvent::Type::Quit});
    quitSent_ = true;
}

// held_ stores keys after mapping, so two buttons bound to one key act as one: the second press
// adds no event.
void SdlInput::onKey(Key k, bool down, Polling& p) {
    if (!tuning_->rawKeys) k = tuning_->keys(k);
    if (k == Key::None) return;
    const bool isHeld = std::find(held_.begin(), held_.end(), k) != held_.end();
    if (down == isHeld) return;
    if (down) held_.push_back(k);
    else std::erase(held_, k);
    if (steersLeft(k)) steerLeft_ = down;
    if (steersRight(k)) steerRight_ = down;
    p.out.push_back({p.frame, down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp, k});
}

void SdlInput::onMouseButton(const SDL_MouseButtonEvent& e, Polling& p) {
    if (e.button == SDL_BUTTON_LEFT)
        p.pointer(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp,
                  toPixels(float(e.x), float(e.y)));
    // A left press or release already reports its place. Without this, motion seen before it would
    // follow as a move to an older position.
    p.moved = false;
}

void SdlInput::onFinger(const SDL_TouchFingerEvent& e, Polling& p) {
    // The first finger down is the primary pointer until it lifts.
    const Vec2 at = window_.size() * Vec2(e.x, e.y);
    // Touch positions run from 0 to 1 across the window, so (0.5, 0.25) in 1080 by 1920 is (540,
    // 480). Other fingers are ignored while a primary one is down; -1 means there is none.
    if (e.type == SDL_FINGERDOWN && primaryFinger_ < 0) {
        primaryFinger_ = e.fingerId;
        p.pointer(InputEvent::Type::PointerDown, at);
    } else if (e.fingerId == primaryFinger_) {
        const bool up = e.type == SDL_FINGERUP;
        p.pointer(up ? InputEvent::Type::PointerUp : InputEvent::Type::PointerMove, at);
        if (up) primaryFinger_ = -1;
    }
}

bool SdlInput::closeController(int instanceId) {
    // Closing inside the predicate works because it runs exactly once per element, and the handle
    // leaves the list in the same pass.
    return std::erase_if(controllers_, [&](SDL_GameController* c) {
               if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != instanceId) return false;
               SDL_GameControllerClose(c);
               return true;
           }) > 0;
}

// The dead zone tests the raw reading, before sensitivity, and values beyond it are not shifted.
// With a dead zone of 0.15 and sensitivity 2, 0.1 gives 0, 0.2 gives 0.4 and 0.6 is capped at 1.
float SdlInput::tuned(float reading) const {
    const float scaled = reading * tuning_->tiltSensitivity;
    return std::abs(reading) < tuning_->deadZone ? 0 : std::clamp(scaled, -1.0f, 1.0f);
}

void SdlInput::onButton(const SDL_ControllerButtonEvent& e, Polling& p) {
    const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
    if (down) padUsed(e.which, p);
    onKey(padKeyOf(e.button), down, p);
}

void SdlInput::onStick(const SDL_ControllerAxisEvent& e, Polling& p) {
    const float reading = axisReading(e.value);
    if (e.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        stick_ = tuned(reading);
        menuStick_.x = reading;
    } else if (e.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        menuStick_.y = reading;
    } else {
        return;
    }
    if (std::abs(reading) >= kStickEngage) padUsed(e.which, p);
}

void SdlInput::padUsed(int instanceId, Polling& p) {
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(instanceId);
    if (!pad) return;
    const PadFaces faces = padFacesOf(SDL_GameControllerGetType(pad));
    if (faces == sentFaces_) return;
    sentFaces_ = faces;
    InputEvent used{p.frame, InputEvent::Type::PadUsed};
    used.faces = faces;
    p.out.push_back(used);
}

void SdlInput::drive(const MotorCommand& command) {
    const auto milliseconds = static_cast<Uint32>(std::lround(std::max(0.0f, command.seconds) * 1000.0f));
    // A pad without motors says so and is left alone.
    for (SDL_GameController* c : controllers_)
        SDL_GameControllerRumble(c, motorStrength(command.low), motorStrength(command.high), milliseconds);
}

void SdlInput::onSensor(const SDL_SensorEvent& e, Polling& p) {
    if (!sensor_ || e.which != SDL_SensorGetInstanceID(sensor_)) return;
    // SDL reports the reaction to gravity in m/s²; the game wants g
    // pointing down, as a phone held upright reads y = -1.
    InputEvent tilt{p.frame, InputEvent::Type::Tilt};
    tilt.acceleration = -Vec3(e.data[0], e.data[1], e.data[2]) / SDL_STANDARD_GRAVITY;
    // Only the sideways part is tuned; y and z stay as measured.
    tilt.acceleration.x = tuned(tilt.acceleration.x);
    p.out.push_back(tilt);
}

// At 4 g per second a 16 ms frame moves 0.064, and a long stall at most 0.4. The min and max land
// exactly on the target instead of swinging past it.
float SdlInput::rampTilt(float current, float target, float seconds) {
    const float step = kTiltRate * std::clamp(seconds, 0.0f, 0.1f);
    return target > current ? std::min(target, current + step) : std::max(target, current - step);
}

void SdlInput::emulateTilt(int64_t frame, float seconds, std::vector<InputEvent>& out) {
    float target = stick_;
    if (steerLeft_) target -= 1;
    if (steerRight_) target += 1;
    target = std::clamp(target, -1.0f, 1.0f);
    const float next = rampTilt(tilt_, target, seconds);
    // An exact comparison works because rampTilt returns the target itself once there. No event is
    // sent while settled, and Input keeps the last acceleration.
    if (next == tilt_) return;
    tilt_ = next;
    // The vector keeps length 1: a tilt of 0.6 gives (0.6, 0, -0.8). The max keeps rounding from
    // putting a negative number under the root.
    InputEvent e{frame, InputEvent::Type::Tilt};
    // The phone lying face up, rolled to the side by the steering.
    e.acceleration = {tilt_, 0, -std::sqrt(std::max(0.0f, 1 - tilt_ * tilt_))};
    out.push_back(e);
}

}  // namespace core
