#pragma once
// A strip across the top of the screen while the save has been refusing the
// game's writes for a few seconds (locked by another program, disk full), so
// the player knows progress is being held and not yet kept.
#include "core/math/math.hpp"

#include <string_view>

namespace core {

class UiPainter;

class UnsavedNotice {
public:
    static constexpr float kShowAfterSeconds = 5;
    static constexpr std::string_view kText = "Progress not saved yet - the save file is busy or the disk is full. Retrying...";

    // `unsaved`: whether writes are waiting this frame.
    void advance(float unscaledSeconds, bool unsaved);
    bool visible() const { return unsavedSeconds_ >= kShowAfterSeconds; }
    void paint(UiPainter& painter, Vec2 screen, float scale) const;

private:
    float unsavedSeconds_ = 0;
};

}  // namespace core
