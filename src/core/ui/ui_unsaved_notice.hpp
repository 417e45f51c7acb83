#pragma once
// A strip across the top of the screen while progress is not being saved: at
// once when the save could not be reached at all, after a few seconds when it
// refuses the game's writes (locked by another program, disk full), so the
// player knows progress is being held and not yet kept, and why.
#include "core/math/math.hpp"

#include <string>
#include <string_view>

namespace core {

class UiPainter;

class UnsavedNotice {
public:
    static constexpr float kShowAfterSeconds = 5;

    // `unsaved`: whether writes are waiting this frame; `unreachable`: whether
    // the save cannot be opened; `cause`: why (the store's words, may be empty).
    void advance(float unscaledSeconds, bool unsaved, bool unreachable, std::string_view cause);
    bool visible() const { return unreachable_ || unsavedSeconds_ >= kShowAfterSeconds; }
    const std::string& text() const { return text_; }
    void paint(UiPainter& painter, Vec2 screen, float scale) const;

private:
    float unsavedSeconds_ = 0;
    bool unreachable_ = false;
    std::string cause_;
    std::string text_;
};

}  // namespace core
