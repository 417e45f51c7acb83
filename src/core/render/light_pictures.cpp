#include "core/render/light_pictures.hpp"

#include <algorithm>
#include <cmath>

namespace core {

namespace {

constexpr int kSide = 64;

float smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

template <class Brightness>
Picture paint(int width, int height, Brightness brightness) {
    Picture picture{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            const auto level = static_cast<uint8_t>(std::lround(255.0f * std::clamp(brightness(u, v), 0.0f, 1.0f)));
            uint8_t* pixel = &picture.pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            pixel[0] = pixel[1] = pixel[2] = pixel[3] = level;
        }
    return picture;
}

}  // namespace

Picture beamPicture() {
    return paint(kSide, 2 * kSide, [](float u, float v) {
        const float ahead = 1 - v;                   // 0 at the lamp, 1 at the far end
        const float halfWidth = 0.12f + 0.38f * ahead;
        const float across = 1 - smooth(0.55f * halfWidth, halfWidth, std::fabs(u - 0.5f));
        const float along = smooth(0.0f, 0.12f, ahead) * std::pow(1 - ahead, 0.8f);
        return across * along;
    });
}

Picture poolPicture() {
    return paint(kSide, kSide, [](float u, float v) {
        const float r = 2 * std::hypot(u - 0.5f, v - 0.5f);
        return 1 - smooth(0.0f, 1.0f, r);
    });
}

}  // namespace core
