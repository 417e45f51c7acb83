#include "presentation/take_screenshot.hpp"

#include "core/engine/device.hpp"
#include "core/render/renderer.hpp"
#include "core/render/screenshot.hpp"
#include "core/objects/world.hpp"
#include "persistence/keys.hpp"

#include <fmt/format.h>

#include <array>
#include <filesystem>
#include <utility>

DM_REGISTER_COMPONENT(takeScreenShot);
DM_REGISTER_COMPONENT(takeScreenShot2);

namespace {
constexpr int kShotWidth = 640;
constexpr int kShotHeight = 1136;

// Tested in this order, so G wins over H in the same frame.
constexpr std::array<std::pair<core::Key, int>, 5> kFactorKeys{
    {{core::Key::G, 1}, {core::Key::H, 2}, {core::Key::J, 3}, {core::Key::K, 4}, {core::Key::L, 5}}};
}  // namespace

void takeNumberedScreenshot(core::World& world, std::string& resolution, int factor) {
    auto& device = world.system<core::Device>();
    device.setResolution(kShotWidth, kShotHeight, false);
    // The size is read back instead of reusing the constants, so the name tells what the renderer
    // reports even if that differs from the request.
    core::Vec2 size = world.system<core::RenderSystem>().screenSize();
    resolution = fmt::format("{}X{}", static_cast<int>(size.x), static_cast<int>(size.y));
    int number = keys::getInt(world.store(), keys::ScreenshotNumber);
    // A reported size of 640 by 1136 and a stored number of 7 give ScreenShot-640X1136-7.png.
    std::string file = fmt::format("ScreenShot-{}-{}.png", resolution, number);
    // The outcome is not examined: the counter moves on even when nothing was written.
    std::string ignored;
    core::captureScreenshot(world, (std::filesystem::path(device.dataFolder()) / file).string(), factor, ignored);
    keys::addInt(world.store(), keys::ScreenshotNumber, 1);
}

void takeScreenShot::Update() {
    if (!world().options().devBuild) return;
    if (world().input.getKeyDown(core::Key::G)) takeNumberedScreenshot(world(), resolution, 1);
}

void takeScreenShot2::Update() {
    if (!world().options().devBuild) return;
    for (auto [key, factor] : kFactorKeys)
        if (world().input.getKeyDown(key)) {
            screenShot(factor);
            // Leaving at the first pressed key keeps it to one capture a frame.
            return;
        }
}

void takeScreenShot2::screenShot(int factor) { takeNumberedScreenshot(world(), resolution, factor); }

void takeScreenShot::describe(core::Describe<takeScreenShot>& d) {
 d.field("resolution", &takeScreenShot::resolution); 
}

void takeScreenShot2::describe(core::Describe<takeScreenShot2>& d) {
    d.field("resolution", &takeScreenShot2::resolution).method("screenShot", &takeScreenShot2::screenShot);

}
