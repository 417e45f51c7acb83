#include "app/driven_input.hpp"

namespace app {

void DrivenInput::poll(int64_t frame, std::vector<core::InputEvent>& out) {
    driver_.poll(frame, out);
    windowEvents_.clear();
    window_.poll(frame, windowEvents_);
    for (const core::InputEvent& e : windowEvents_)
        if (e.type == core::InputEvent::Type::Quit) out.push_back(e);
}

}  // namespace app
