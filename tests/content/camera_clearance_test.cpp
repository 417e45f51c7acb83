// The camera never flies through scenery: a minute of autoplay in each
// gameplay scene, and every frame the camera's near plane, anywhere across the
// vehicle's lane, must stay outside the box of every drawn object but the
// vehicle's own parts.
#include "support/test_world.hpp"

#include "app/autoplay.hpp"
#include "core/objects/game_object.hpp"
#include "core/render/render_components.hpp"
#include "core/render/renderer.hpp"
#include "run/player_car_control.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace {

const core::TagId kPlayer = core::internTag("Player");

// The box around the camera's near plane, here and where it was a frame ago:
// the camera moves further in a frame than a sign board is thick.
core::Bounds nearPlaneBox(const core::Camera& camera) {
    const core::Transform& t = camera.transform();
    const float halfHeight = camera.nearClipPlane * std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const core::Vec3 center = t.position() + t.forward() * camera.nearClipPlane;
    const core::Vec3 right = t.right() * (halfHeight * camera.aspect()), up = t.up() * halfHeight;
    core::Vec3 lo = center, hi = center;
    for (const core::Vec3& corner : {center - right - up, center - right + up, center + right - up, center + right + up}) {
        lo = glm::min(lo, corner);
        hi = glm::max(hi, corner);
    }
    return core::Bounds::fromMinMax(lo, hi);
}

bool overlap(const core::Bounds& a, const core::Bounds& b) {
    return glm::all(glm::lessThanEqual(glm::abs(a.center - b.center), a.extents + b.extents));
}

bool partOfThePlayer(const core::GameObject& object) {
    for (const core::Transform* t = &object.transform; t; t = t->parent())
        if (t->gameObject().compareTag(kPlayer)) return true;
    return false;
}

std::string pathOf(const core::GameObject& object) {
    std::string path = object.name;
    for (const core::Transform* t = object.transform.parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
    return path;
}

class CameraClearance : public ::testing::TestWithParam<std::string> {};

TEST_P(CameraClearance, AMinuteOfAutoplayKeepsTheNearPlaneOutOfEveryObject) {
    testing_support::TestWorld tw;
    ASSERT_TRUE(tw->loadSceneNow(GetParam()));
    core::RenderSystem& render = tw->system<core::RenderSystem>();
    render.drawWhenHeadless = false;  // only the boxes are read
    AutoplayDriver driver(*tw, 1);
    tw->input.setSource(&driver);

    constexpr int kFrames = 60 * 60;
    int reported = 0;
    std::optional<core::Bounds> last;
    for (int frame = 0; frame < kFrames && reported < 5; ++frame) {
        tw->step();
        const core::Camera* camera = core::Camera::main(*tw);
        ASSERT_NE(camera, nullptr);
        const core::Bounds now = nearPlaneBox(*camera);
        core::Bounds swept = now;
        if (last) swept.encapsulate(*last);
        last = now;
        // Wherever across its lane the autoplay drives, the camera follows:
        // the whole width is checked, not only the lane it chose.
        if (const playerCarControl* vehicle = playerCarControl::Static.get(); vehicle && vehicle->limits.size() >= 2) {
            const float x = vehicle->transform().position().x;
            for (float laneX : {vehicle->limits[0], vehicle->limits[1]}) {
                core::Bounds shifted = now;
                shifted.center.x += laneX - x;
                swept.encapsulate(shifted);
            }
        }
        for (const core::MeshRenderer* renderer : render.meshRenderers()) {
            const core::GameObject& object = renderer->gameObject();
            if (!renderer->enabled() || !object.activeInHierarchy() || partOfThePlayer(object)) continue;
            if (!overlap(swept, renderer->bounds())) continue;
            ADD_FAILURE() << "frame " << frame << ": the near plane at (" << now.center.x << ", " << now.center.y << ", "
                          << now.center.z << ") passes through " << pathOf(object);
            ++reported;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Content, CameraClearance,
                         ::testing::Values("GamePlay", "highWayGameplay", "cityGameplay", "NightGameplay", "UrbanGameplay"),
                         [](const auto& info) { return info.param; });

}  // namespace
