#include "app/window_icon.hpp"

#include "core/net/image.hpp"
#include "core/objects/assets.hpp"
#include "core/platform/log.hpp"
#include "core/platform/window.hpp"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace app {

void showWindowIcon(core::Window& window, const core::Assets& assets, core::Log& log) {
    const std::string path = assets.path(kWindowIconFile);
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    core::Picture icon;
    std::string error = "cannot be read";
    if (bytes.empty() || !core::decodeImage(bytes, icon, error)) {
        log.warningf("the window's icon {}: {}", path, error);
        return;
    }
    window.setIcon(icon.width, icon.height, icon.pixels);
}

}  // namespace app
