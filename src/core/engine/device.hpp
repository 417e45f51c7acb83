#pragma once
// What the game asks of the device: the browser, quitting, the screen, the
// build's identity, and the application settings.
#include "core/platform/app_settings.hpp"
#include "core/platform/device_url.hpp"
#include "core/objects/engine_system.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace core {

class World;

enum class PlatformKind { Desktop, Android, IPhone };

// Screen sleep time-out in seconds; the two special values the game uses.
inline constexpr int kSleepNever = -1;
inline constexpr int kSleepSystemSetting = -2;

class Device final : public EngineSystem {
public:
    // System: the desktop's browser and screen saver; Logged: addresses are
    // logged and the screen left alone (headless runs).
    enum class Backend { System, Logged };
    Device(World& world, Backend backend);

    const AppSettings& settings() const { return settings_; }
    AppSettings& settings() { return settings_; }

    // Http and https addresses only, started without a shell; headless runs log
    // the address instead. False when the address is refused. When no browser
    // takes it, the player is shown the address (at once, or when the launcher gives up).
    bool openUrl(std::string_view address);
    const std::vector<std::string>& openedUrls() const { return opened_; }
    // The launcher the System backend starts.
    std::string browserProgram = "xdg-open";

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    int sleepTimeout() const { return sleepTimeout_; }
    void setSleepTimeout(int seconds);

    // Takes effect from the next frame, in a window and headless alike.
    void setResolution(int width, int height, bool fullscreen);
    int requestedWidth = 0, requestedHeight = 0;
    bool requestedFullscreen = false;

    // The player's option: the camera shakes on hits and explosions.
    bool screenShake = true;

    // Where the game writes files of its own (screenshots): the data folder
    // given in the options, else the user's preference folder.
    std::string dataFolder() const;

    const std::string& bundleIdentifier() const;
    PlatformKind platform() const { return PlatformKind::Desktop; }
    bool isDevelopmentBuild() const;

    // Frame phase 1: the launchers that ended since.
    void afterInput() override;

private:
    struct PendingLaunch {
        BrowserLaunch launch;
        std::string address;
    };
    void couldNotOpen(std::string_view address);

    World& world_;
    Backend backend_;
    std::vector<PendingLaunch> launches_;
    AppSettings settings_;
    std::vector<std::string> opened_;
    bool quitRequested_ = false;
    int sleepTimeout_ = kSleepSystemSetting;
};

}  // namespace core
