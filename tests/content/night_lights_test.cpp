// Headlights at night, and none by day: the real scenes drawn into a window,
// the road measured 20 m ahead of the vehicle in its own lane and in the next.
#include "support/test_world.hpp"
#include "support/window_child.hpp"

#include "core/net/image.hpp"
#include "core/platform/log.hpp"
#include "core/platform/window.hpp"
#include "core/render/render_components.hpp"
#include "core/render/renderer.hpp"
#include "core/ui/ui_canvas.hpp"
#include "run/player_car_control.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

constexpr float kRoadTop = -0.8f;
constexpr float kAhead = 20;
constexpr float kLaneWidth = 3;

// Mean brightness (0 … 255) of a 9 × 9 patch around where `at` lands.
double brightnessAt(const core::Picture& picture, const core::Camera& camera, core::Vec3 at) {
    const core::Vec3 screen = camera.worldToScreenPoint(at);
    double sum = 0;
    int n = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            const int x = int(screen.x) + dx, y = int(screen.y) + dy;
            if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
            const uint8_t* p = &picture.pixels[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
            sum += 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            ++n;
        }
    return n ? sum / n : -1;
}

struct RoadProbe {
    double ownLane = 0;
    double nextLane = 0;
};

// The road 20 m ahead of the vehicle, in its lane and in the lane beside it
// (towards the road's middle, whichever lane the vehicle took), as drawn now.
std::string probeRoad(core::World& world, core::RenderSystem& renderer, RoadProbe& probe) {
    world.step();
    const playerCarControl* vehicle = playerCarControl::Static.get();
    const core::Camera* camera = core::Camera::main(world);
    if (!vehicle || !camera) return "no vehicle or camera";
    core::Picture frame;
    if (!renderer.capture(frame)) return "nothing captured";
    core::Vec3 ahead = vehicle->transform().position() + core::Vec3(0, 0, kAhead);
    ahead.y = kRoadTop;
    const float towardsMiddle = ahead.x > 0.7f ? -kLaneWidth : kLaneWidth;
    probe.ownLane = brightnessAt(frame, *camera, ahead);
    probe.nextLane = brightnessAt(frame, *camera, ahead + core::Vec3(towardsMiddle, 0, 0));
    if (probe.ownLane < 0 || probe.nextLane < 0) return "the road ahead is off the picture";
    return {};
}

// Four seconds into the run, the interface put away and the world held still:
// the road drawn as it is, then with every light pool switched off.
std::string probeWithAndWithoutPools(core::World& world, core::RenderSystem& renderer, const std::string& scene,
                                     RoadProbe& lit, RoadProbe& unlit) {
    if (!world.loadSceneNow(scene)) return "no scene " + scene;
    for (int frame = 0; frame < 240; ++frame) world.step();
    for (core::Canvas* canvas : world.FindObjectsOfType<core::Canvas>()) canvas->gameObject().SetActive(false);
    world.time.timeScale = 0;
    if (std::string wrong = probeRoad(world, renderer, lit); !wrong.empty()) return wrong;
    for (core::LightPool* pool : world.FindObjectsOfType<core::LightPool>()) pool->setEnabled(false);
    return probeRoad(world, renderer, unlit);
}

TEST(NightLights, TheHeadlightsLightTheRoadAheadAsTwoConesInTheVehiclesLane) {
    testing_support::inWindowChild([](core::World& world, core::RenderSystem& renderer) -> std::string {
        RoadProbe lit, unlit;
        if (std::string wrong = probeWithAndWithoutPools(world, renderer, "NightGameplay", lit, unlit); !wrong.empty())
            return wrong;
        if (lit.ownLane < 2 * lit.nextLane || lit.ownLane < lit.nextLane + 20)
            return fmt::format("the road 20 m ahead is {:.1f}, the next lane {:.1f}: no headlights", lit.ownLane,
                               lit.nextLane);
        if (lit.ownLane < unlit.ownLane + 20)
            return fmt::format("the beams add little: {:.1f} lit, {:.1f} without them", lit.ownLane, unlit.ownLane);
        return {};
    });
}

TEST(NightLights, ADayRoadLooksTheSameWithOrWithoutTheLamps) {
    testing_support::inWindowChild([](core::World& world, core::RenderSystem& renderer) -> std::string {
        RoadProbe lit, unlit;
        if (std::string wrong = probeWithAndWithoutPools(world, renderer, "highWayGameplay", lit, unlit); !wrong.empty())
            return wrong;
        if (std::abs(lit.ownLane - unlit.ownLane) > 0.5 || std::abs(lit.nextLane - unlit.nextLane) > 0.5)
            return fmt::format("the day road changes with the lamps: {:.1f}/{:.1f} against {:.1f}/{:.1f}", lit.ownLane,
                               lit.nextLane, unlit.ownLane, unlit.nextLane);
        return {};
    });
}

}  // namespace
