// The garage and the store as a player sees them, drawn in a real window
// (under Xvfb in CI). The pictures are kept in the build folder for a look.
#include "core/net/image.hpp"
#include "core/platform/log.hpp"
#include "core/platform/window.hpp"
#include "support/window_child.hpp"
#include "core/render/render_components.hpp"
#include "core/render/renderer.hpp"
#include "core/ui/ui_system.hpp"
#include "garage_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using garage_test::Garage;

// The main menu's look around the showroom, as its scene sets it.
void menuLight(core::World& world) {
    // Fixed light and no fog keep the brightness limits used further down comparable from run to
    // run.
    world.sceneSettings.skyColor = {0.05f, 0.06f, 0.08f, 1};
    world.sceneSettings.ambientColor = {0.3f, 0.3f, 0.34f, 1};
    world.sceneSettings.fog = false;
}

// A garage drawing into the window.
void inWindow(const std::function<std::string(Garage&, core::RenderSystem&)>& scenario) {
    testing_support::inChildWithWindow([&](core::Window& window) -> std::string {
        bool attached = false;
        Garage g([](core::SettingsStore& s) { keys::setInt(s, keys::TotalCoins, 1500); },
                 [&](core::World& world) {
                     menuLight(world);
                     auto& renderer = world.system<core::RenderSystem>();
                     renderer.keepLastFrame = true;
                     attached = renderer.attachWindow(window);
                 });
        return attached ? scenario(g, g.world().system<core::RenderSystem>()) : "no GL renderer";
    });
}

// Brightness from 0 to 255: the weights add up to 1, so pure white gives 255. The point must lie
// inside the picture, which `lumas` ensures by clamping.
double luma(const core::Picture& p, int x, int y) {
    // Pixels lie row by row with four bytes each. In a picture 100 wide, x = 5 and y = 2 starts at
    // byte (2 * 100 + 5) * 4 = 820. The fourth byte is not used.
    const uint8_t* px = &p.pixels[(size_t(y) * size_t(p.width) + size_t(x)) * 4];
    return 0.3 * px[0] + 0.59 * px[1] + 0.11 * px[2];
}

// A rectangle in pixels. The end values x1 and y1 are not part of it, so the default is empty.
struct Area {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Area areaOf(core::World& world, core::GameObject& element) {
    const auto corners = world.system<core::Ui>().screenCorners(element);
    // An element without screen corners gives the empty area, which `readable` then reports as not
    // on screen.
    if (!corners) return {};
    Area a{int((*corners)[0].x), int((*corners)[0].y), int((*corners)[2].x), int((*corners)[2].y)};
    return a;
}

std::vector<double> lumas(const core::Picture& p, Area a) {
    std::vector<double> values;
    // The area is cut to the picture, so an element partly off the edge is measured by its visible
    // part and one wholly outside gives an empty list.
    for (int y = std::max(a.y0, 0); y < std::min(a.y1, p.height); ++y)
        for (int x = std::max(a.x0, 0); x < std::min(a.x1, p.width); ++x) values.push_back(luma(p, x, y));
    return values;
}

// The mean of the squares less the square of the mean. Half the pixels at 0 and half at 20 give
// 200 - 100 = 100. The list must hold at least one value, because the sums are divided by its
// size.
double variance(const std::vector<double>& v) {
    double sum = 0, squares = 0;
    for (double l : v) sum += l, squares += l * l;
    const double mean = sum / double(v.size());
    return squares / double(v.size()) - mean * mean;
}

// Letters stand out from what is behind them: the brightest and darkest
// few percent of the text's box lie far apart.
std::string readable(core::World& world, const core::Picture& p, Garage& g, const std::string& path) {
    std::vector<double> v = lumas(p, areaOf(world, g.at(path)));
    // Fewer than 100 pixels is too little to measure, and it covers the empty list as well, which
    // must not reach the indexing below.
    if (v.size() < 100) return path + " is not on screen";
    std::sort(v.begin(), v.end());
    // Of 1000 sorted values these are numbers 980 and 20, so a few stray bright or dark pixels
    // cannot pass for letters.
    const double spread = v[v.size() * 98 / 100] - v[v.size() * 2 / 100];
    if (spread < 90) return path + " is hard to read (contrast " + std::to_string(spread) + ")";
    return {};
}

// Steps one frame so that the latest changes are drawn, then captures it. Like the scenarios, it
// returns an empty string for success.
std::string grab(core::World& world, core::RenderSystem& renderer, const std::string& name, core::Picture& out) {
    world.step();
    if (!renderer.capture(out)) return "nothing captured";
    std::string error;
    // The picture is written before it is judged, so a frame that fails the next check can still
    // be looked at.
    core::writePng(out, std::string(DM_TEST_BINARY_DIR) + "/garage-" + name + ".png", error);
    // A variance of 300 is a spread of about 17 brightness steps around the mean.
    if (variance(lumas(out, {0, 0, out.width, out.height})) < 300) return name + ": a blank or nearly single-colour frame";
    return {};
}

TEST(GarageWindow, TheVehicleSelectorShowsTheTurningShowroomBehindReadableTexts) {
    inWindow([](Garage& g, core::RenderSystem& renderer) -> std::string {
        core::World& world = g.world();
        g.openVehicles();
        world.stepSeconds(1);
        core::Picture first, later;
        if (auto e = grab(world, renderer, "vehicles", first); !e.empty()) return e;
        for (const char* text : {"/Heading", "/Info/Name", "/Info/Price/Value", "/Select/Label"})
            if (auto e = readable(world, first, g, garage_test::kVehicles + text); !e.empty()) return e;

        // The turntable, between the heading and the info card, turns.
        const Area turntable{first.width / 4, first.height * 3 / 10, first.width * 3 / 4, first.height * 6 / 10};
        // An empty turntable would also look still later on, so this check tells a missing model
        // from one that does not turn.
        if (variance(lumas(first, turntable)) < 200) return "nothing shows on the turntable";
        world.stepSeconds(3);
        if (auto e = grab(world, renderer, "vehicles-later", later); !e.empty()) return e;
        // The two lists are compared pixel by pixel, which needs both pictures to have the same
        // size.
        const auto a = lumas(first, turntable), b = lumas(later, turntable);
        double changed = 0;
        // Each comparison adds 1 or 0, so this counts the pixels whose brightness moved by more
        // than 12 steps and passes over slight shading noise.
        for (size_t i = 0; i < a.size(); ++i) changed += std::abs(a[i] - b[i]) > 12;
        // At least 2 in 100 pixels must change, for example 20 out of 1000.
        if (changed / double(a.size()) < 0.02) return "the turntable stands still";
        return {};
    });
}

TEST(GarageWindow, TheEquipmentPanelAndTheGunSelectorShowPicturesAndModels) {
    inWindow([](Garage& g, core::RenderSystem& renderer) -> std::string {
        core::World& world = g.world();
        g.openEquipment();
        world.stepSeconds(0.5);
        core::Picture equipment, guns;
        if (auto e = grab(world, renderer, "equipment", equipment); !e.empty()) return e;
        // A picture box of one colour has a variance near 0, so the limit tells a drawn model from
        // an empty frame.
        for (const char* card : {"/vehicle/Picture", "/Gun/Picture"})
            if (variance(lumas(equipment, areaOf(world, g.at(garage_test::kEquipment + card)))) < 150)
                return std::string(card) + ": a blank picture";
        if (auto e = readable(world, equipment, g, garage_test::kEquipment + "/Title"); !e.empty()) return e;
        // The gun card is itself the button that leads to the gun selector, captured next.
        g.press(garage_test::kEquipment + "/Gun");
        world.stepSeconds(0.5);
        if (auto e = grab(world, renderer, "guns", guns); !e.empty()) return e;
        return readable(world, guns, g, garage_test::kGuns + "/Info/Name");
    });
}

TEST(GarageWindow, TheStoreShowsItsRowsReadably) {
    inWindow([](Garage& g, core::RenderSystem& renderer) -> std::string {
        core::World& world = g.world();
        g.openStore();
        // One purchase first, so the captured store also has a bought charge in row 1.
        g.press(garage_test::kStore + "/Row1/Info/Nitrous1");
        world.stepSeconds(0.5);
        core::Picture store;
        if (auto e = grab(world, renderer, "store", store); !e.empty()) return e;
        for (const char* text : {"/Title", "/Row1/Info/Name", "/Row2/Info/Nitrous2/Price", "/Row3/Info/Name"})
            if (auto e = readable(world, store, g, garage_test::kStore + text); !e.empty()) return e;
        // Row 2 stands for the vehicle pictures here, with the same limit as the equipment cards.
        if (variance(lumas(store, areaOf(world, g.at(garage_test::kStore + "/Row2/Picture")))) < 150)
            return "a blank vehicle picture in the store";
        return {};
    });
}

}  // namespace
