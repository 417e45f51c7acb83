// The showroom: display models that look like the run's templates and do
// nothing else, the turning turntable and pictures that keep to their frames.
#include "core/physics/physics.hpp"
#include "core/render/render_components.hpp"
#include "core/render/renderer.hpp"
#include "core/ui/ui_system.hpp"
#include "garage_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

using garage_test::Garage;

// Every mesh under `root`, with its place relative to `root`, in a stable order.
std::vector<std::string> meshesUnder(core::GameObject& root, const std::vector<std::string>& leftOut) {
    std::vector<std::string> found;
    // Working in root's own space lets a display on the turntable match a run copy that stands
    // elsewhere in the world.
    const core::Mat4 toRoot = glm::inverse(root.transform.localToWorldMatrix());
    for (core::MeshRenderer* r : root.GetComponentsInChildren<core::MeshRenderer>(true)) {
        bool skipped = false;
        // The walk climbs from the mesh towards root and stops before it, so a listed name
        // anywhere on the way drops that object's whole subtree. Root's own name is not compared.
        for (core::Transform* t = &r->transform(); t && t != &root.transform; t = t->parent())
            if (std::find(leftOut.begin(), leftOut.end(), t->gameObject().name) != leftOut.end()) skipped = true;
        if (skipped) continue;
        const core::Mat4 m = toRoot * r->transform().localToWorldMatrix();
        std::string line = std::to_string(int(r->mesh)) + " " + std::to_string(r->color.r) + " " + std::to_string(r->color.g) + " " +
                           std::to_string(r->color.b) + " " + std::to_string(r->emissive);
        // The bottom row is left out because it is the same for every ordinary placement. The
        // other twelve numbers are rounded to thousandths, so 0.1234 and 0.1233 both read 123 and
        // small float noise does not make two models differ.
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 3; ++row) line += " " + std::to_string(std::lround(m[c][row] * 1000));
        found.push_back(line);
    }
    // Sorting makes the result independent of the order of the children. Duplicates stay, so a
    // mesh that appears twice must appear twice in the other list too.
    std::sort(found.begin(), found.end());
    return found;
}

TEST(Showroom, EachDisplayVehicleLooksLikeTheRunsTemplateAndCarriesNothingElse) {
    const char* templates[] = {"vehicles/vintage_cutlass", "vehicles/miltry_car", "vehicles/max_rig"};
    // These parts are taken out of the run template's list only. The display is listed in full, so
    // a display that held one of them would fail the comparison.
    const std::vector<std::string> shownApart = {"NitroFlameLeft", "NitroFlameRight", "SkidLeft", "SkidRight", "Headlamp"};
    Garage g;
    // A copy is made when its model first shows.
    g.at(garage_test::kVehicleModels).SetActive(true);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(templates[i]);
        core::GameObject& display = g.at(garage_test::kVehicleModels + "/Vehicle" + std::to_string(i));
        display.SetActive(true);
        g.at(garage_test::kVehicleModels + "/Nitrous" + std::to_string(i)).SetActive(true);
        // The run copies stand at x = 40, 80 and 120, one per pass, and each is destroyed at the
        // end of its pass.
        core::GameObject* run = g.world().Instantiate(templates[i], core::Vec3(40.0f * float(i + 1), 0, 0), core::identityQuat());
        ASSERT_TRUE(run);
        const auto shown = meshesUnder(display, {});
        // Without this check two empty lists would compare equal and the test would pass with no
        // model at all.
        EXPECT_FALSE(shown.empty());
        EXPECT_EQ(shown, meshesUnder(*run, shownApart));

        // The nitrous model is a separate object next to the vehicle, so it gets the same checks
        // for physics parts and the player tag.
        for (core::GameObject* part : {&display, &g.at(garage_test::kVehicleModels + "/Nitrous" + std::to_string(i))}) {
            EXPECT_TRUE(part->GetComponentsInChildren<core::Collider>(true).empty());
            EXPECT_TRUE(part->GetComponentsInChildren<core::Rigidbody>(true).empty());
            for (core::Transform* t : part->transform.children()) EXPECT_NE(t->gameObject().tag(), "Player");
        }
        g.world().Destroy(run);
    }
}

TEST(Showroom, TheTurntableTurnsAtItsSpeedWhileItShows) {
    Garage g;
    core::GameObject& turntable = g.at("Showroom/Showcase");
    auto yaw = [&] { return turntable.transform.localEulerAngles().y; };
    const float start = yaw();
    g.world().stepSeconds(2);
    // Two seconds at 10 degrees each give 20. The plain subtraction relies on the angle not
    // wrapping round between the two readings.
    EXPECT_NEAR(yaw() - start, 2 * 10.0f, 0.5f) << "carRotationSpeed is 10 degrees a second";

    turntable.SetActive(false);
    // The angle is read after hiding, so the comparison starts from where the turntable was left.
    const float hidden = yaw();
    g.world().stepSeconds(1);
    EXPECT_FLOAT_EQ(yaw(), hidden);
}

// The pictures are models held in front of the camera: they must sit inside
// their frames on a tall phone and on a wide window alike.
TEST(EquipmentPanel, ItsPicturesStayInTheirFramesWhateverTheScreensShape) {
    // The stored index 2 decides which vehicle the panel pictures, and the path to "Vehicle2"
    // below depends on it.
    Garage g([](core::SettingsStore& s) { keys::setInt(s, keys::VehicleIndex, 2); });
    g.openEquipment();
    auto& renderer = g.world().system<core::RenderSystem>();
    for (auto [width, height] : {std::pair{576, 1024}, std::pair{1280, 720}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        renderer.setResolution(width, height, false);
        // The frames are stepped after the change of size, so that the corners and the model's
        // place are both read for the new shape.
        g.world().stepFrames(2);
        core::Camera* camera = core::Camera::main(g.world());
        ASSERT_TRUE(camera);
        for (const char* card : {"vehicle", "Gun"}) {
            const auto frame = g.world().system<core::Ui>().screenCorners(g.at(garage_test::kEquipment + "/" + card + "/Picture"));
            ASSERT_TRUE(frame);
            const std::string pictures = garage_test::kEquipment + "/" + card + "/Pictures/";
            core::GameObject& model = g.at(pictures + (std::string(card) == "Gun" ? "Gun0" : "Vehicle2") + "/Model");
            const core::Vec3 at = camera->worldToScreenPoint(model.transform.position());
            // Corners 0 and 2 lie opposite each other, so their average is the centre of the
            // frame. The model's origin must project to within 2 pixels of it.
            EXPECT_NEAR(at.x, ((*frame)[0].x + (*frame)[2].x) / 2, 2.0f) << card;
            EXPECT_NEAR(at.y, ((*frame)[0].y + (*frame)[2].y) / 2, 2.0f) << card;
            // A point behind the camera can project to the same x and y, so the depth needs a
            // check of its own.
            EXPECT_GT(at.z, 0) << card << " behind the camera";
        }
    }
}

}  // namespace
