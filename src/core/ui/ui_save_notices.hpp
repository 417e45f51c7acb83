#pragma once
// What the player must hear about the save (a damaged one set aside, a newer
// one refused, another game already on it), in a panel below the top strip on
// the first screen. Without a scene to play it stays up.
#include "core/math/math.hpp"

#include <string>
#include <vector>

namespace core {

class UiPainter;

class SaveNotices {
public:
    static constexpr float kShowSeconds = 15;

    void advance(float unscaledSeconds, const std::vector<std::string>& lines, bool sceneLoaded);
    bool visible() const { return !lines_.empty() && (!sceneLoaded_ || shownSeconds_ < kShowSeconds); }
    const std::vector<std::string>& lines() const { return lines_; }
    void paint(UiPainter& painter, Vec2 screen, float scale) const;

private:
    std::vector<std::string> lines_;
    float shownSeconds_ = 0;
    bool sceneLoaded_ = false;
};

}  // namespace core
