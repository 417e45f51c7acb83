#pragma once
// A scene component that performs one configured action on a target when a
// collider enters its trigger volume, when it is enabled or when it is
// disabled: show, hide, swap, enable or animate an object, or pass the trigger
// on. It can act once, on the n-th occasion, or every time.
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/prefab.hpp"
#include "core/objects/reflection.hpp"

#include <array>
#include <string_view>

// A scene object or one of its components: "@Path" or "@Path#Type". Unset
// means none; a target that was set and has since been destroyed stays set.
struct EventTarget {
    bool set = false;
    core::Ref<core::GameObject> object;
    core::Ref<core::Component> component;
};

template <>
struct core::FieldCodec<EventTarget> {
    static bool read(const Json& j, EventTarget& out, LoadContext& ctx);
};

class Tovik_Event : public core::Behaviour {
public:
    enum class Mode { Trigger = 0, Replace = 1, Activate = 2, Enable = 3, Animate = 4, Deactivate = 5 };
    friend constexpr std::array<std::string_view, 6> enumNames(Mode) {
        return {"Trigger", "Replace", "Activate", "Enable", "Animate", "Deactivate"};
    }

    Mode action = Mode::Activate;
    EventTarget target;
    core::Prefab source;
    int triggerCount = 1;
    bool repeatTrigger = false;
    bool RunAtOnEnable = false;
    bool RunAtDisable = false;

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(core::Collider& other) override;

    void DoActivateTrigger();

    static void describe(core::Describe<Tovik_Event>& d);

private:
    void act(core::GameObject* object, core::Component* component);
};
