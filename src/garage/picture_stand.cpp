#include "garage/picture_stand.hpp"

#include "core/objects/reflection.hpp"
#include "core/objects/world.hpp"
#include "core/render/render_components.hpp"
#include "core/render/renderer.hpp"
#include "core/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>

DM_REGISTER_COMPONENT(PictureStand);

namespace {

// The backdrop stands this much further than the model, so the model never
// cuts into it while it turns.
constexpr float kBackdropDepth = 1.0f;

// Headings tried when fitting a turning model, and the share of the frame its
// widest sampled pose may take: between two samples 30 degrees apart a box
// grows by under 4 %, which the rest of the frame absorbs.
constexpr int kFitHeadings = 12;
constexpr float kFitShare = 0.94f;

// How far past the frame's half size the model reaches from the frame's
// centre, as a share: above 1 it pokes out.
float reachOf(const core::GameObject& model, const core::Camera& camera, core::Vec2 centre, core::Vec2 half) {
    float reach = 0;
    for (const core::MeshRenderer* r : model.GetComponentsInChildren<core::MeshRenderer>()) {
        const core::Vec3 lo = r->bounds().min(), hi = r->bounds().max();
        for (int corner = 0; corner < 8; ++corner) {
            const core::Vec3 p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
            const core::Vec2 offset = glm::abs(core::Vec2(camera.worldToScreenPoint(p)) - centre);
            reach = std::max(reach, std::max(offset.x / half.x, offset.y / half.y));
        }
    }
    return reach;
}

}  // namespace

float PictureStand::fittedScale(core::GameObject& shown, const core::Camera& camera, const core::Vec3& place,
                                float widthScale, core::Vec2 centre, core::Vec2 half) const {
    const core::Quat facing = camera.transform().rotation();
    float scale = widthScale;
    // Perspective makes the reach grow a little faster than the scale: a
    // second pass settles it.
    for (int pass = 0; pass < 2; ++pass) {
        shown.transform.setLocalScale(core::Vec3(scale));
        float reach = 0;
        for (int i = 0; i < kFitHeadings; ++i) {
            shown.transform.setPositionAndRotation(place, facing * core::euler({pitch, 360.0f * i / kFitHeadings, 0}));
            reach = std::max(reach, reachOf(shown, camera, centre, half));
        }
        if (reach <= kFitShare) break;
        scale *= kFitShare / reach;
    }
    return scale;
}

void PictureStand::LateUpdate() {
    const core::GameObject* element = frame.get();
    core::Camera* camera = core::Camera::main(world());
    if (!element || !camera) return;
    const auto corners = world().system<core::Ui>().screenCorners(*element);
    if (!corners) return;
    const core::Vec2 centre = ((*corners)[0] + (*corners)[2]) * 0.5f;
    const float widthPixels = glm::length((*corners)[1] - (*corners)[0]);
    const float heightPixels = glm::length((*corners)[3] - (*corners)[0]);
    const float screenHeight = world().system<core::RenderSystem>().screenSize().y;
    if (screenHeight <= 0) return;

    const core::Transform& eye = camera->transform();
    const core::Vec3 ray = camera->screenPointToDirection(centre);
    // World units per pixel at one unit in front of the camera.
    const float perPixel = 2 * std::tan(glm::radians(camera->fieldOfView) / 2) / screenHeight;
    const float along = glm::dot(ray, eye.forward());
    if (along <= 0) return;

    heading += spinSpeed * world().time.deltaTime;
    if (core::GameObject* shown = model.get()) {
        const float depth = distance;
        const core::Vec3 place = eye.position() + ray * (depth / along);
        // Sized by its width, then shrunk where a short frame would leave its
        // roof or nose outside at some turn; fitted again when the frame changes.
        const core::Vec2 frameSize{widthPixels, heightPixels};
        if (frameSize != fittedFrame_ || place != fittedPlace_) {
            const float widthScale = widthPixels * perPixel * depth / modelSize;
            fittedScale_ = fittedScale(*shown, *camera, place, widthScale, centre, frameSize * 0.5f);
            fittedFrame_ = frameSize;
            fittedPlace_ = place;
        }
        shown->transform.setPositionAndRotation(place, eye.rotation() * core::euler({pitch, heading, 0}));
        shown->transform.setLocalScale(core::Vec3(fittedScale_));
    }
    if (core::GameObject* plate = backdrop.get()) {
        const float depth = distance + kBackdropDepth;
        plate->transform.setPositionAndRotation(eye.position() + ray * (depth / along), eye.rotation());
        plate->transform.setLocalScale({widthPixels * perPixel * depth, heightPixels * perPixel * depth, 0.01f});
    }
}

void PictureStand::describe(core::Describe<PictureStand>& d) {
    d.field("frame", &PictureStand::frame)
        .field("model", &PictureStand::model)
        .field("backdrop", &PictureStand::backdrop)
        .field("distance", &PictureStand::distance)
        .field("modelSize", &PictureStand::modelSize)
        .field("pitch", &PictureStand::pitch)
        .field("spinSpeed", &PictureStand::spinSpeed)
        .field("heading", &PictureStand::heading);

}
