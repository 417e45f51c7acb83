#include "garage/picture_stand.hpp"

#include "core/objects/reflection.hpp"
#include "core/objects/world.hpp"
#include "core/render/render_components.hpp"
#include "core/render/renderer.hpp"
#include "core/ui/ui_system.hpp"

#include <cmath>

DM_REGISTER_COMPONENT(PictureStand);

namespace {

// The backdrop stands this much further than the model, so the model never
// cuts into it while it turns.
constexpr float kBackdropDepth = 1.0f;

}  // namespace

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
        shown->transform.setPositionAndRotation(eye.position() + ray * (depth / along),
                                                eye.rotation() * core::euler({pitch, heading, 0}));
        const float scale = widthPixels * perPixel * depth / modelSize;
        shown->transform.setLocalScale(core::Vec3(scale));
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
