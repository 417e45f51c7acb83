#include "hud/tovik_event.hpp"

#include "core/animation/animation.hpp"
#include "core/objects/world.hpp"

bool core::FieldCodec<EventTarget>::read(const Json& j, EventTarget& out, LoadContext& ctx) {
    // Clearing first means a null reference leaves the target unset, which DoActivateTrigger reads
    // as the event's own object.
    out = {};
    if (j.is_null()) return true;
    if (!j.is_string()) return ctx.fail("expected a reference \"@Path\" or \"@Path#Type\"");
    out.set = true;
    // The callback writes through this pointer, so the EventTarget must still be at the same
    // address whenever ctx runs it.
    EventTarget* field = &out;
    return ctx.reference(j.get<std::string>(), [field](GameObject& target, std::string_view type, std::string& error) {
        if (type.empty()) {
            field->object = &target;
            return true;
        }
        // The class name must match exactly, and with two components of one class the first is
        // taken.
        for (const auto& c : target.components())
            if (c->classInfo().name == type) {
                field->component = c.get();
                return true;
            }
        error = "no component " + std::string(type) + " on \"" + target.name + "\"";
        return false;
    });
}

void Tovik_Event::OnEnable() {
    if (RunAtOnEnable) DoActivateTrigger();
}

void Tovik_Event::OnDisable() {
    // Torn down with its scene: the scene is going, nothing to act on.
    if (RunAtDisable && !gameObject().isDestroying()) DoActivateTrigger();
}

// Whichever collider enters counts; its identity is ignored.
void Tovik_Event::OnTriggerEnter(core::Collider&) { DoActivateTrigger(); }

void Tovik_Event::DoActivateTrigger() {
    // The count drops on each occasion, and the action runs when it reaches 0. Starting from 3,
    // two calls leave 2 and 1 and return, the third acts, and a fourth gives -1 and returns. With
    // repeatTrigger the count is bypassed, so the first call acts too.
    --triggerCount;
    if (triggerCount != 0 && !repeatTrigger) return;
    if (!target.set) {
        act(&gameObject(), nullptr);
        return;
    }
    // Set but gone: nothing to act on.
    core::Component* component = target.component.get();
    // A component target also supplies its owner as the object. If the target is gone both
    // pointers are null, and each case in act tests the ones it uses.
    act(component ? &component->gameObject() : target.object.get(), component);
}

void Tovik_Event::act(core::GameObject* object, core::Component* component) {
    switch (action) {
        case Mode::Trigger:
            // Hidden objects and switched-off components answer too: a trigger
            // aimed at a hidden object whose own event shows it must reach it.
            if (object) object->SendMessage("DoActivateTrigger", core::MessageReach::EveryComponent);
            return;
        case Mode::Replace:
            if (!source || !object) return;
            world().Instantiate(source, object->transform.position(), object->transform.rotation());
            world().Destroy(object);
            return;
        case Mode::Activate:
            if (object) object->SetActive(true);
            return;
        case Mode::Enable:
            if (component) component->setEnabled(true);
            return;
        case Mode::Animate:
            if (object)
                if (core::Animation* animation = object->GetComponent<core::Animation>()) animation->Play();
            return;
        case Mode::Deactivate:
            if (object) object->SetActive(false);
            return;
    }
}

void Tovik_Event::describe(core::Describe<Tovik_Event>& d) {
    d.field("action", &Tovik_Event::action)
        .field("target", &Tovik_Event::target)
        .field("source", &Tovik_Event::source)
        .field("triggerCount", &Tovik_Event::triggerCount)
        .field("repeatTrigger", &Tovik_Event::repeatTrigger)
        .field("RunAtOnEnable", &Tovik_Event::RunAtOnEnable)
        .field("RunAtDisable", &Tovik_Event::RunAtDisable)
        .method("DoActivateTrigger", &Tovik_Event::DoActivateTrigger);
}

DM_REGISTER_COMPONENT(Tovik_Event);
