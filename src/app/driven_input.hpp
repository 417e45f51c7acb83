#pragma once
// A driver (the autoplay or a replay) plays while the window still answers:
// the window's events are handled as ever and closing it quits, but its keys
// and pointer play no part in the run.
#include "core/input/input.hpp"

#include <vector>

namespace app {

class DrivenInput final : public core::InputSource {
public:
    DrivenInput(core::InputSource& driver, core::InputSource& window) : driver_(driver), window_(window) {}
    void poll(int64_t frame, std::vector<core::InputEvent>& out) override;

private:
    core::InputSource& driver_;
    core::InputSource& window_;
    std::vector<core::InputEvent> windowEvents_;
};

}  // namespace app
