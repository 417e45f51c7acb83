#include "core/input/input.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <sstream>

namespace core {

namespace {
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Left", "Right",
    "Up", "Down", "Space", "Return", "Escape", "Backspace", "Tab", "LeftShift", "F11", "F12", "PadA",
    "PadB", "PadX", "PadY", "PadLeftShoulder", "PadRightShoulder", "PadStart", "PadBack", "PadDpadLeft",
    "PadDpadRight", "PadDpadUp", "PadDpadDown", "RightControl"};

constexpr std::array<std::string_view, 12> kTypeNames = {"keydown",     "keyup",      "pointerdown", "pointerup",
                                                         "pointermove", "tilt",       "quit",        "focuslost",
                                                         "focusgained", "padremoved", "stick",       "padused"};

constexpr std::array<std::string_view, 2> kFacesNames = {"letters", "shapes"};

// The keys that step the menus, by MenuDirection.
constexpr std::array<std::array<Key, 2>, kMenuDirections> kMenuKeys{{
    {Key::UpArrow, Key::PadDpadUp},
    {Key::DownArrow, Key::PadDpadDown},
    {Key::LeftArrow, Key::PadDpadLeft},
    {Key::RightArrow, Key::PadDpadRight},
}};
}  // namespace

std::string_view keyName(Key key) { return kKeyNames[static_cast<size_t>(key)]; }

// The match is exact, including case. Unknown text gives the same result as the name "None", which
// is why parse can refuse both with one test.
Key keyFromName(std::string_view name) {
    for (size_t i = 0; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return Key::None;
}

void ScriptedInput::keyPress(int64_t frame, Key key, int64_t releaseFrame) {
    add({frame, InputEvent::Type::KeyDown, key});
    add({releaseFrame, InputEvent::Type::KeyUp, key});
}

void ScriptedInput::tap(int64_t frame, Vec2 position, int64_t releaseFrame) {
    add({frame, InputEvent::Type::PointerDown, Key::None, position});
    add({releaseFrame, InputEvent::Type::PointerUp, Key::None, position});
}

void ScriptedInput::tilt(int64_t frame, Vec3 acceleration) {
    InputEvent e{frame, InputEvent::Type::Tilt};
    e.acceleration = acceleration;
    add(e);
}

void ScriptedInput::stick(int64_t frame, Vec2 position) {
    InputEvent e{frame, InputEvent::Type::Stick};
    e.stick = position;
    add(e);
}

// Events of skipped frames arrive late rather than being lost: with events at 3 and 5, poll(4)
// hands out the first and poll(5) the second.
void ScriptedInput::poll(int64_t frame, std::vector<InputEvent>& out) {
    if (!sorted_) {
        // Only the part not yet handed out is sorted, so next_ stays right when events are added
        // midway. The stable sort keeps events of one frame in the order they were added, such as
        // a press before its release.
        std::stable_sort(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(),
                         [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
        sorted_ = true;
    }
    while (next_ < events_.size() && events_[next_].frame <= frame) out.push_back(events_[next_++]);
}

std::string ScriptedInput::format(const InputEvent& e) {
    std::ostringstream line;
    line << e.frame << ' ' << kTypeNames[static_cast<size_t>(e.type)];
    switch (e.type) {
        case InputEvent::Type::KeyDown:
        case InputEvent::Type::KeyUp: line << ' ' << keyName(e.key); break;
        case InputEvent::Type::PointerDown:
        case InputEvent::Type::PointerUp:
        case InputEvent::Type::PointerMove: line << ' ' << e.position.x << ' ' << e.position.y; break;
        case InputEvent::Type::Tilt:
            line << ' ' << e.acceleration.x << ' ' << e.acceleration.y << ' ' << e.acceleration.z;
            break;
        case InputEvent::Type::Stick: line << ' ' << e.stick.x << ' ' << e.stick.y; break;
        case InputEvent::Type::PadUsed: line << ' ' << kFacesNames[static_cast<size_t>(e.faces)]; break;
        case InputEvent::Type::Quit:
        case InputEvent::Type::FocusLost:
        case InputEvent::Type::FocusGained:
        case InputEvent::Type::PadRemoved: break;
    }
    return line.str();
}

std::unique_ptr<ScriptedInput> ScriptedInput::parse(std::string_view text, std::string& error) {
    auto script = std::make_unique<ScriptedInput>();
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNumber = 0;
    int64_t lastFrame = INT64_MIN;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        InputEvent e;
        std::string type;
        if (!(fields >> e.frame >> type)) {
            error = "line " + std::to_string(lineNumber) + ": expected \"<frame> <event>\"";
            return nullptr;
        }
        auto found = std::find(kTypeNames.begin(), kTypeNames.end(), type);
        if (found == kTypeNames.end()) {
            error = "line " + std::to_string(lineNumber) + ": unknown event \"" + type + "\"";
            return nullptr;
        }
        // A recording runs forward; an earlier frame after a later one is an edited file.
        if (e.frame < lastFrame) {
            error = "line " + std::to_string(lineNumber) + ": frame " + std::to_string(e.frame) +
                    " comes after frame " + std::to_string(lastFrame);
            return nullptr;
        }
        lastFrame = e.frame;
        e.type = static_cast<InputEvent::Type>(found - kTypeNames.begin());
        bool ok = true;
        switch (e.type) {
            case InputEvent::Type::KeyDown:
            case InputEvent::Type::KeyUp: {
                std::string key;
                ok = static_cast<bool>(fields >> key);
                e.key = keyFromName(key);
                ok = ok && e.key != Key::None;
                break;
            }
            case InputEvent::Type::PointerDown:
            case InputEvent::Type::PointerUp:
            case InputEvent::Type::PointerMove: ok = static_cast<bool>(fields >> e.position.x >> e.position.y); break;
            case InputEvent::Type::Tilt:
                ok = static_cast<bool>(fields >> e.acceleration.x >> e.acceleration.y >> e.acceleration.z);
                break;
            case InputEvent::Type::Stick: ok = static_cast<bool>(fields >> e.stick.x >> e.stick.y); break;
            case InputEvent::Type::PadUsed: {
                std::string faces;
                ok = static_cast<bool>(fields >> faces);
                const auto named = std::find(kFacesNames.begin(), kFacesNames.end(), faces);
                ok = ok && named != kFacesNames.end();
                if (ok) e.faces = static_cast<PadFaces>(named - kFacesNames.begin());
                break;
            }
            case InputEvent::Type::Quit:
            case InputEvent::Type::FocusLost:
            case InputEvent::Type::FocusGained:
            case InputEvent::Type::PadRemoved: break;
        }
        if (!ok) {
            error = "line " + std::to_string(lineNumber) + ": bad fields for \"" + type + "\"";
            return nullptr;
        }
        script->add(e);
    }
    return script;
}

// Opposite sides cancel, so Left with D gives -1 + 1 = 0, while two keys for one side count once.
// It reads through getKey and so gives 0 under a modal overlay.
float Input::horizontalAxis() const {
    float axis = 0;
    if (getKey(Key::LeftArrow) || getKey(Key::A) || getKey(Key::PadDpadLeft)) axis -= 1;
    if (getKey(Key::RightArrow) || getKey(Key::D) || getKey(Key::PadDpadRight)) axis += 1;
    return axis;
}

void Input::setModal(bool modal) {
    if (modal_ && !modal)
        for (size_t k = 0; k < held_.size(); ++k) swallowed_[k] = held_[k] || down_[k] || up_[k];
    modal_ = modal;
}

void Input::takeKeyDown(Key key) {
    if (!down_[index(key)]) return;
    down_[index(key)] = false;
    swallowed_[index(key)] = true;
}

void Input::poll(int64_t frame, float seconds) {
    for (size_t k = 0; k < held_.size(); ++k) swallowed_[k] = swallowed_[k] && held_[k];
    down_.fill(false);
    up_.fill(false);
    pointerDown_ = pointerUp_ = false;
    focusLost_ = padRemoved_ = false;
    events_.clear();
    if (source_) source_->poll(frame, events_);
    for (InputEvent& e : events_) {
        e.frame = frame;
        apply(e);
        if (observer_) observer_(e);
    }
    stepMenus(seconds);
    rumble.advance(seconds);
}

void Input::stepMenus(float seconds) {
    // Under a modal overlay the stick steps nothing, as the keys do.
    const std::optional<MenuDirection> stickNow = modal_ ? std::nullopt : stickDirection(stick_, stickPoints_);
    for (size_t d = 0; d < kMenuDirections; ++d) {
        const auto direction = static_cast<MenuDirection>(d);
        const auto& keys = kMenuKeys[d];
        const bool byStick = stickNow == direction;
        const bool pressed = getKeyDown(keys[0]) || getKeyDown(keys[1]) || (byStick && stickPoints_ != direction);
        const bool held = getKey(keys[0]) || getKey(keys[1]) || byStick;
        menuPresses_[d] = pressed;
        menuSteps_[d] = menuRepeats_[d].step(pressed, held, seconds);
    }
    if (stickNow && stickNow != stickPoints_) gamepadLastUsed_ = true;
    stickPoints_ = stickNow;
}

void Input::apply(const InputEvent& e) {
    size_t k = index(e.key);
    switch (e.type) {
        case InputEvent::Type::KeyDown:
            if (!held_[k]) down_[k] = true;
            held_[k] = true;
            gamepadLastUsed_ = isPadKey(e.key);
            break;
        case InputEvent::Type::KeyUp:
            if (held_[k]) up_[k] = true;
            held_[k] = false;
            break;
        case InputEvent::Type::PointerDown:
            pointerDown_ = pointerHeld_ = true;
            gamepadLastUsed_ = false;
            pointerPosition_ = e.position;
            break;
        case InputEvent::Type::PointerUp:
            pointerUp_ = true;
            pointerHeld_ = false;
            pointerPosition_ = e.position;
            break;
        case InputEvent::Type::PointerMove: pointerPosition_ = e.position; break;
        case InputEvent::Type::Tilt: acceleration_ = e.acceleration; break;
        case InputEvent::Type::Quit: quit_ = true; break;
        case InputEvent::Type::FocusLost:
            focusLost_ = focused_;
            focused_ = false;
            break;
        case InputEvent::Type::FocusGained: focused_ = true; break;
        case InputEvent::Type::PadRemoved: padRemoved_ = true; break;
        case InputEvent::Type::Stick: stick_ = e.stick; break;
        case InputEvent::Type::PadUsed: padFaces_ = e.faces; break;
    }
}

}  // namespace core
