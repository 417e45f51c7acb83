#pragma once
// Keyboard, pointer, tilt and gamepad state for this frame, fed by an
// InputSource: the live window, a scripted timeline, a replay or the autoplay driver.
#include "core/input/menu_steps.hpp"
#include "core/input/rumble.hpp"
#include "core/math/math.hpp"

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Saved key bindings keep these numbers: new keys go at the end, before Count.
enum class Key : uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    Space, Return, Escape, Backspace, Tab, LeftShift, F11, F12,
    // Gamepad buttons arrive as keys too, so bindings are one table.
    PadA, PadB, PadX, PadY, PadLeftShoulder, PadRightShoulder, PadStart, PadBack,
    PadDpadLeft, PadDpadRight, PadDpadUp, PadDpadDown,
    RightControl,
    Count
};

// The device back key: Escape on a keyboard, B or Back on a gamepad.
inline constexpr std::array kBackKeys{Key::Escape, Key::PadB, Key::PadBack};

std::string_view keyName(Key key);
Key keyFromName(std::string_view name);
constexpr bool isPadKey(Key key) { return key >= Key::PadA && key <= Key::PadDpadDown; }

// Which key the game sees for each key pressed: the player's bindings. Every
// key is itself until the bindings say otherwise; Key::None drops it.
struct KeyMap {
    std::array<Key, static_cast<size_t>(Key::Count)> to = identity();

    Key operator()(Key key) const { return to[static_cast<size_t>(key)]; }
    static constexpr std::array<Key, static_cast<size_t>(Key::Count)> identity() {
        std::array<Key, static_cast<size_t>(Key::Count)> keys{};
        for (size_t i = 0; i < keys.size(); ++i) keys[i] = static_cast<Key>(i);
        return keys;
    }
};

// The player's options for the live devices; scripted sources ignore them.
struct InputTuning {
    KeyMap keys;
    // While set, keys arrive as pressed: a settings screen is waiting for a new binding.
    bool rawKeys = false;
    float tiltSensitivity = 1;  // times the accelerometer's or stick's reading
    float deadZone = 0.15f;     // of the stick's or accelerometer's range, read as centred
    bool pauseOnFocusLoss = true;
    // Set from the command line: pause on focus loss whatever the option says.
    bool alwaysPauseOnFocusLoss = false;
};

// What a pad's face buttons show: letters (A, B, X, Y) or shapes (cross, circle, square, triangle).
enum class PadFaces : uint8_t { Letters, Shapes };

struct InputEvent {
    enum class Type : uint8_t { KeyDown, KeyUp, PointerDown, PointerUp, PointerMove, Tilt, Quit, FocusLost, FocusGained,
                                PadRemoved, Stick, PadUsed };
    int64_t frame = 0;
    Type type = Type::KeyDown;
    Key key = Key::None;
    Vec2 position{0};    // pointer, in window pixels, origin top-left
    Vec3 acceleration{0};  // tilt: device acceleration in g
    Vec2 stick{0};         // the left stick, x right and y down, each -1 … 1
    PadFaces faces = PadFaces::Letters;  // PadUsed: the pad now in the player's hands
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Appends the events of this frame.
    virtual void poll(int64_t frame, std::vector<InputEvent>& out) = 0;
};

// A timeline of events by frame, for tests and replays.
class ScriptedInput final : public InputSource {
public:
    void add(InputEvent event) {
        events_.push_back(event);
        sorted_ = false;
    }
    void keyPress(int64_t frame, Key key, int64_t releaseFrame);
    void tap(int64_t frame, Vec2 position, int64_t releaseFrame);
    void tilt(int64_t frame, Vec3 acceleration);
    void stick(int64_t frame, Vec2 position);
    void poll(int64_t frame, std::vector<InputEvent>& out) override;

    // One event per line: "<frame> <type> <fields>"; the format --record writes.
    static std::unique_ptr<ScriptedInput> parse(std::string_view text, std::string& error);
    static std::string format(const InputEvent& event);

private:
    std::vector<InputEvent> events_;
    size_t next_ = 0;
    bool sorted_ = false;
};

struct PointerEvent {
    Vec2 position{0};  // window pixels
    int pointerId = 0;
};

class Input {
public:
    bool getKey(Key key) const { return seen(key) && held_[index(key)]; }
    bool getKeyDown(Key key) const { return seen(key) && down_[index(key)]; }
    bool getKeyUp(Key key) const { return seen(key) && up_[index(key)]; }
    // A press acted on belongs to whoever took it until the key is released:
    // the readers after it see neither the press nor its release (a back
    // button on screen before the menus' own back key).
    void takeKeyDown(Key key);

    // A modal overlay (a full-screen ad) takes the keyboard: while it is up the
    // game below reads no keys, and the overlay reads them with `modalKeyDown`.
    // Keys held, pressed or released when it goes stay the overlay's until
    // released, so the press that closed it (its release too, when both came
    // in one frame) does not also reach the game.
    void setModal(bool modal);
    bool modal() const { return modal_; }
    bool modalKeyDown(Key key) const { return down_[index(key)]; }

    // A dialog or a screen opened over a panel takes the back key first: while
    // one holds it, the panels under it leave the key alone (the holder reads
    // the key as usual). Full-screen overlays take it through `setModal`.
    void holdBackKey(bool held) { backKeyHolders_ += held ? 1 : -1; }
    bool backKeyHeld() const { return backKeyHolders_ > 0; }

    // The last key or button pressed was a gamepad's, or its stick was pushed
    // (a pointer press or a keyboard key says otherwise), so hints name the
    // gamepad's buttons, as its faces show them.
    bool gamepadLastUsed() const { return gamepadLastUsed_; }
    PadFaces padFaces() const { return padFaces_; }

    // A step through a menu this frame: an arrow, the d-pad or the left stick
    // pushed that way, and again while it is held (see menu_steps.hpp).
    bool menuStep(MenuDirection direction) const { return menuSteps_[static_cast<size_t>(direction)]; }
    // Only the push itself, for choices that should not run on while held.
    bool menuPress(MenuDirection direction) const { return menuPresses_[static_cast<size_t>(direction)]; }
    Vec2 stick() const { return stick_; }

    // The pad's rumble; what it is asked reaches the pad at the next poll.
    Rumble rumble;

    bool pointerHeld() const { return pointerHeld_; }
    bool pointerDown() const { return pointerDown_; }
    bool pointerUp() const { return pointerUp_; }
    Vec2 pointerPosition() const { return pointerPosition_; }

    // Device acceleration in g; on a desktop, emulated from the steering keys.
    Vec3 acceleration() const { return acceleration_; }
    // The "Horizontal" axis: -1, 0 or +1 from the arrow keys and A/D.
    float horizontalAxis() const;
    // The device back key went down this frame.
    bool backPressed() const {
        for (Key key : kBackKeys)
            if (getKeyDown(key)) return true;
        return false;
    }
    bool quitRequested() const { return quit_; }
    bool hasFocus() const { return focused_; }
    // A run should stop this frame: the window went to the background (when
    // the tuning says so) or a gamepad was unplugged.
    bool pauseWanted() const { return (focusLost_ && pausesOnFocusLoss()) || padRemoved_; }
    bool pausesOnFocusLoss() const { return tuning.pauseOnFocusLoss || tuning.alwaysPauseOnFocusLoss; }

    InputTuning tuning;

    // Events of this frame, in arrival order (the UI consumes pointer events).
    const std::vector<InputEvent>& events() const { return events_; }

    void setSource(InputSource* source) { source_ = source; }
    InputSource* source() const { return source_; }
    // Frame phase 1; `seconds` is the frame's real length, for repeats and rumble.
    void poll(int64_t frame, float seconds);
    // For the recorder: sees every event after it is polled.
    void setObserver(std::function<void(const InputEvent&)> observer) { observer_ = std::move(observer); }

private:
    static size_t index(Key key) { return static_cast<size_t>(key); }
    bool seen(Key key) const { return !modal_ && !swallowed_[index(key)]; }
    void apply(const InputEvent& event);
    void stepMenus(float seconds);

    InputSource* source_ = nullptr;
    std::function<void(const InputEvent&)> observer_;
    std::vector<InputEvent> events_;
    std::array<bool, static_cast<size_t>(Key::Count)> held_{}, down_{}, up_{}, swallowed_{};
    bool pointerHeld_ = false, pointerDown_ = false, pointerUp_ = false, quit_ = false, modal_ = false;
    bool focused_ = true, focusLost_ = false, padRemoved_ = false, gamepadLastUsed_ = false;
    int backKeyHolders_ = 0;
    Vec2 pointerPosition_{0};
    Vec3 acceleration_{0, 0, -1};
    Vec2 stick_{0};
    std::optional<MenuDirection> stickPoints_;
    PadFaces padFaces_ = PadFaces::Letters;
    std::array<HeldRepeat, kMenuDirections> menuRepeats_{};
    std::array<bool, kMenuDirections> menuSteps_{}, menuPresses_{};
};

}  // namespace core
