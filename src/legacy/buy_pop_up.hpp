/*
 * Both components hold an inspector-style reference to the bike choice and a camera for their 3D
 * screen. The price belongs to the class rather than to a popup object.
 */
#pragma once
// The older menus' small 3D screens beside the bike choice: the buy
// confirmation and the free-coins promotion.
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/reflection.hpp"
#include "core/render/render_components.hpp"
#include "core/ui/text.hpp"

class buyPopUP : public core::Behaviour {
public:
    core::Ref<core::TextMesh> costText;
    core::Ref<core::GameObject> BIKESelectionMenu;
    core::Ref<core::Camera> uiCamera;
    // Static, so a price can be written while no buyPopUP object exists; all instances share the
    // last value.
    static inline int BIKECost = 0;
    static inline const core::ClassWideReset BIKECostReset{BIKECost};

    void OnEnable() override;
    void Update() override;

    static void describe(core::Describe<buyPopUP>& d);
};

class freeCoinsADpromotion : public core::Behaviour {
public:
    core::Ref<core::GameObject> BIKESelectionMenu;
    core::Ref<core::Camera> uiCamera;

    void Update() override;

    static void describe(core::Describe<freeCoinsADpromotion>& d);
};
