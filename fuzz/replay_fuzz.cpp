// A --replay recording: parse it, then deliver its events frame by frame.
#include "core/input/input.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto replay = core::ScriptedInput::parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!replay) return 0;
    std::vector<core::InputEvent> events;
    // The bound keeps an input quick whatever frame numbers it holds; events due at frame 600 or
    // later are not asked for.
    for (int64_t frame = 0; frame < 600; ++frame) {
        // The vector is reused, so it is emptied to keep one frame's events out of the next.
        events.clear();
        replay->poll(frame, events);
        for (const core::InputEvent& e : events) (void)core::ScriptedInput::format(e);
    }
    return 0;
}
