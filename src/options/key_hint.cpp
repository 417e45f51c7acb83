#include "options/key_hint.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/load_context.hpp"
#include "core/objects/world.hpp"
#include "core/ui/text.hpp"
#include "options/key_hints.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

namespace options {

namespace {

std::optional<Action> actionNamed(std::string_view name) {
    for (const ActionInfo& entry : kActions)
        if (entry.storeName == name) return entry.action;
    return std::nullopt;
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Calls `literal` and `placeholder` for the pieces of `format` in order.
template <class Literal, class Placeholder>
void split(std::string_view format, Literal literal, Placeholder placeholder) {
    while (!format.empty()) {
        const size_t open = format.find('{');
        const size_t close = open == std::string_view::npos ? open : format.find('}', open);
        if (close == std::string_view::npos) {
            literal(format);
            return;
        }
        literal(format.substr(0, open));
        placeholder(format.substr(open + 1, close - open - 1));
        format.remove_prefix(close + 1);
    }
}

}  // namespace

std::string KeyHint::fill(const std::string& format, const core::KeyMap& keys, Device device, core::PadFaces faces,
                          bool buttonOnly) {
    constexpr std::string_view kPadPrefix = "Pad ";
    std::string out;
    split(
        format, [&](std::string_view text) { out += text; },
        [&](std::string_view name) {
            if (const std::optional<Action> action = actionNamed(name)) {
                std::string label = boundKeyLabel(keys, *action, device, faces);
                if (buttonOnly && label.starts_with(kPadPrefix)) label.erase(0, kPadPrefix.size());
                out += upper(label);
            } else {
                out += '{';
                out += name;
                out += '}';
            }
        });
    return out;
}

void KeyHint::checkFormat(const KeyHint& hint, core::LoadContext& ctx) {
    ctx.field = "format";
    split(hint.format, [](std::string_view) {}, [&](std::string_view name) {
        if (!actionNamed(name)) ctx.fail("no action \"" + std::string(name) + "\" to name the key of");
    });
}

void KeyHint::Start() { show(); }

// The bindings change only on the settings screen; comparing them is cheaper than building the text.
void KeyHint::Update() {
    const core::Input& input = world().input;
    if (!shown_ || input.gamepadLastUsed() != shownPad_ || input.padFaces() != shownFaces_ ||
        input.tuning.keys.to != shownKeys_.to)
        show();
}

void KeyHint::show() {
    const core::Input& input = world().input;
    shownKeys_ = input.tuning.keys;
    shownPad_ = input.gamepadLastUsed();
    shownFaces_ = input.padFaces();
    shown_ = true;
    const bool pad = device == HintDevice::LastUsed ? shownPad_ : device == HintDevice::Gamepad;
    const std::string text = fill(format, shownKeys_, pad ? Device::Gamepad : Device::Keyboard, shownFaces_, buttonOnly);
    if (auto* label = gameObject().GetComponent<core::Text>()) label->text = text;
    if (auto* label = gameObject().GetComponent<core::TextMesh>()) label->text = text;
}

void KeyHint::describe(core::Describe<KeyHint>& d) {
    d.field("format", &KeyHint::format)
        .namesCheckedBy(&KeyHint::checkFormat)
        .field("device", &KeyHint::device)
        .field("buttonOnly", &KeyHint::buttonOnly);
}

DM_REGISTER_COMPONENT(KeyHint);

}  // namespace options
