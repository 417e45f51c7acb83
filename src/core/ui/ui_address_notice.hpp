#pragma once
// A panel low on the screen for a few seconds when an address could not be
// opened (no browser on the machine): the player reads the address and can
// type it in elsewhere, instead of a button that seems to do nothing.
#include "core/math/math.hpp"

#include <string>
#include <string_view>

namespace core {

class UiPainter;

class AddressNotice {
public:
    static constexpr float kShowSeconds = 8;
    static constexpr std::string_view kHeading = "No browser could open this address:";

    void show(std::string_view address);
    void advance(float unscaledSeconds);
    bool visible() const { return shownSeconds_ < kShowSeconds; }
    const std::string& address() const { return address_; }
    void paint(UiPainter& painter, Vec2 screen, float scale) const;

private:
    std::string address_;
    float shownSeconds_ = kShowSeconds;
};

}  // namespace core
