#include "options/overlay_screen.hpp"

#include "core/objects/world.hpp"
#include "core/ui/ui_canvas.hpp"
#include "core/ui/ui_rect_transform.hpp"
#include "core/ui/ui_system.hpp"

namespace options {

core::GameObject* makeRect(core::World& world, core::GameObject& parent, std::string name, core::Vec2 anchorMin,
                           core::Vec2 anchorMax, core::Vec2 pivot, core::Vec2 position, core::Vec2 size) {
    core::GameObject* object = world.createObject(std::move(name), &parent.transform);
    auto* rect = object->AddComponent<core::RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return object;
}

void setText(const core::Ref<core::Text>& text, const std::string& value) {
    if (core::Text* t = text.get(); t && t->text != value) t->text = value;
}

bool within(const core::GameObject* hit, const core::GameObject* element) {
    for (const core::GameObject* o = hit; o && element;) {
        if (o == element) return true;
        const core::Transform* parent = o->transform.parent();
        o = parent ? &parent->gameObject() : nullptr;
    }
    return false;
}

float shownHeight(core::World& world, const core::GameObject& screen, const core::Ref<core::GameObject>& element) {
    core::Ui& ui = world.system<core::Ui>();
    const auto* canvas = screen.GetComponent<core::Canvas>();
    const auto corners = element.get() && canvas ? ui.screenCorners(*element.get()) : std::nullopt;
    if (!corners) return 0;
    return ((*corners)[2].y - (*corners)[0].y) / ui.scaleFactor(*canvas);
}

}  // namespace options
