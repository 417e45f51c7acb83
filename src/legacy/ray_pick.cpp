/*
 * Casts one ray from the camera's position towards the pointer, in the physics of the camera's own
 * world, and gives null when it hits nothing within maxDistance.
 */
#include "legacy/ray_pick.hpp"

#include "core/objects/world.hpp"
#include "core/physics/physics.hpp"
#include "core/render/render_components.hpp"

core::GameObject* pickObject(core::Camera* camera, const core::Vec2& pointer, float maxDistance) {
    if (!camera) return nullptr;
    core::RaycastHit hit;
    core::Physics& physics = camera->world().system<core::Physics>();
    if (!physics.raycast(camera->transform().position(), camera->screenPointToDirection(pointer), maxDistance, hit))
        return nullptr;
    return hit.gameObject();
}
