#include "presentation/auto_type.hpp"

#include "core/objects/world.hpp"

#include <vector>

DM_REGISTER_COMPONENT(AutoType);

namespace {

// The message as typing steps, one per 16-bit unit: whole UTF-8 sequences, so
// a half-typed text never shows a broken character. A character beyond 16 bits
// is two units: an empty step, then the character. A stray byte counts as one.
std::vector<std::string> typingSteps(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        if (i + length > text.size()) length = 1;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) length = 1;
        if (length == 4) out.emplace_back();
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace

void AutoType::typeText(core::Text& txt, std::string messg) {
    message = std::move(messg);
    txt.text.clear();
    startRoutine(TypeText(&txt));
}

core::Routine AutoType::TypeText(core::Ref<core::Text> txt) {
    for (const std::string& letter : typingSteps(message)) {
        if (!txt) co_return;
        txt->text += letter;
        co_await core::NextFrame{};
        co_await core::WaitForSeconds{letterPause};
    }
    co_await core::NextFrame{};
    co_await core::WaitForSeconds{letterPause};
}

void AutoType::describe(core::Describe<AutoType>& d) {
    d.field("letterPause", &AutoType::letterPause).field("message", &AutoType::message);

}
