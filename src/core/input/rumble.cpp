#include "core/input/rumble.hpp"

#include <algorithm>

namespace core {

void Rumble::play(const RumbleEffect& effect) {
    if (!enabled_ || effect.seconds <= 0 || (effect.low <= 0 && effect.high <= 0)) return;
    const float low = std::clamp(effect.low, 0.0f, 1.0f), high = std::clamp(effect.high, 0.0f, 1.0f);
    // A hum asked again extends itself rather than piling up.
    for (Playing& p : playing_)
        if (p.low == low && p.high == high) {
            p.left = std::max(p.left, effect.seconds);
            return;
        }
    playing_.push_back({low, high, effect.seconds});
}

void Rumble::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (enabled) return;
    playing_.clear();
    if (sentLow_ > 0 || sentHigh_ > 0) send({});
}

void Rumble::setMotors(RumbleMotors* motors) { motors_ = motors ? motors : &recorded; }

void Rumble::advance(float seconds) {
    float low = 0, high = 0, longest = 0;
    for (Playing& p : playing_) {
        p.left -= seconds;
        if (p.left <= 0) continue;
        low = std::max(low, p.low);
        high = std::max(high, p.high);
        longest = std::max(longest, p.left);
    }
    std::erase_if(playing_, [](const Playing& p) { return p.left <= 0; });
    motorsLeft_ -= seconds;
    const bool changed = low != sentLow_ || high != sentHigh_;
    const bool running = low > 0 || high > 0;
    if (changed || (running && motorsLeft_ < longest)) send({low, high, running ? longest + kCommandHold : 0});
}

void Rumble::send(const MotorCommand& command) {
    sentLow_ = command.low;
    sentHigh_ = command.high;
    motorsLeft_ = command.seconds;
    motors_->drive(command);
}

}  // namespace core
