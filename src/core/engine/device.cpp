#include "core/engine/device.hpp"

#include "core/render/renderer.hpp"
#include "core/ui/ui_system.hpp"
#include "core/objects/world.hpp"

#include <SDL.h>

namespace core {

Device::Device(World& world, Backend backend) : world_(world), backend_(backend) {
    const WorldOptions& options = world.options();
    settings_.load(options.assetDir + "/settings.json", world.log());
    if (!options.settingsPath.empty()) settings_.loadOverrides(options.settingsPath, world.log());
}

bool Device::openUrl(std::string_view address) {
    if (!isBrowserUrl(address)) {
        openBrowserUrl(address, world_.log());  // says why it is refused
        return false;
    }
    opened_.emplace_back(address);
    const BrowserOptions browser{.headless = backend_ == Backend::Logged, .program = browserProgram};
    if (std::optional<BrowserLaunch> launch = openBrowserUrl(address, world_.log(), browser))
        launches_.push_back({*launch, std::string(address)});
    else
        couldNotOpen(address);
    return true;
}

void Device::afterInput() {
    std::erase_if(launches_, [this](const PendingLaunch& p) {
        const LaunchOutcome outcome = checkLaunch(p.launch, world_.log());
        if (outcome == LaunchOutcome::Failed) couldNotOpen(p.address);
        return outcome != LaunchOutcome::Running;
    });
}

void Device::couldNotOpen(std::string_view address) { world_.system<Ui>().addressNotice.show(address); }

void Device::setSleepTimeout(int seconds) {
    sleepTimeout_ = seconds;
    if (backend_ == Backend::Logged) return;
    if (seconds == kSleepNever) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

void Device::setResolution(int width, int height, bool fullscreen) {
    requestedWidth = width;
    requestedHeight = height;
    requestedFullscreen = fullscreen;
    world_.system<RenderSystem>().setResolution(width, height, fullscreen);
}

std::string Device::dataFolder() const {
    if (!world_.options().dataDir.empty()) return world_.options().dataDir;
    char* path = SDL_GetPrefPath("DeadMile", "dead-mile");
    std::string folder = path ? path : "";
    SDL_free(path);
    return folder.empty() ? "." : folder;
}

const std::string& Device::bundleIdentifier() const {
    static const std::string fallback = "com.deadmile.game";
    return settings_.get("bundleIdentifier", fallback);
}

bool Device::isDevelopmentBuild() const { return world_.options().devBuild; }

}  // namespace core
