#include "core/math/math.hpp"

namespace core {

namespace {
float wrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    if (wrapped >= 359.9995f) wrapped = 0;
    return wrapped;
}
}  // namespace

Vec3 eulerAngles(const Quat& q) {
    // Rotation matrix of yaw * pitch * roll; read the angles back out of it.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    if (std::abs(sinPitch) < 0.9999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0;
    }
    return {wrapDegrees(glm::degrees(pitch)), wrapDegrees(glm::degrees(yaw)), wrapDegrees(glm::degrees(roll))};
}

}  // namespace core
