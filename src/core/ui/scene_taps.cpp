#include "core/ui/scene_taps.hpp"

#include "core/physics/physics.hpp"
#include "core/render/render_components.hpp"
#include "core/ui/ui_system.hpp"
#include "core/objects/world.hpp"

namespace core {

// After the UI (10), so a press on a button never also taps the world behind it.

void SceneTaps::afterInput() {
    for (const InputEvent& e : world_.input.events()) {
        if (e.type != InputEvent::Type::PointerDown) continue;
        if (world_.system<Ui>().raycast(e.position)) continue;
        Camera* camera = Camera::main(world_);
        if (!camera) continue;
        RaycastHit hit;
        Vec3 origin = camera->transform().position();
        if (!world_.system<Physics>().raycast(origin, camera->screenPointToDirection(e.position),
                                              camera->farClipPlane, hit))
            continue;
        Ref<GameObject> target(&hit.collider->gameObject());
        std::vector<Ref<Component>> components;
        for (auto& c : target->components()) components.emplace_back(c.get());
        for (auto& c : components)
            if (c && c->isActiveAndEnabled()) c->OnMouseDown();
    }
}

}  // namespace core
