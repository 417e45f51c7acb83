#pragma once
// A live picture on a UI panel: a display model held in front of the main
// camera exactly where a UI frame sits on the screen, turning slowly before a
// backdrop that fills the frame. Placed again every frame, so it stays in its
// frame whatever the window's size and shape.
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/object.hpp"
#include "core/render/render_components.hpp"

class PictureStand : public core::Behaviour {
public:
    core::Ref<core::GameObject> frame;     // the UI element the picture fills
    core::Ref<core::GameObject> model;     // turned and scaled to the frame
    core::Ref<core::GameObject> backdrop;  // optional: a unit cube stretched over the frame
    float distance = 4;     // of the model from the camera, world units
    float modelSize = 4.5f; // the model's extent that spans the frame's width
    float pitch = 18;       // degrees the model leans towards the camera
    float spinSpeed = 24;   // degrees per second about its vertical axis
    float heading = 150;    // the model's turn when the picture first shows

    void LateUpdate() override;

    static void describe(core::Describe<PictureStand>& d);

private:
    float fittedScale(core::GameObject& shown, const core::Camera& camera, const core::Vec3& place, float widthScale,
                      core::Vec2 centre, core::Vec2 half) const;

    core::Vec2 fittedFrame_{0};
    core::Vec3 fittedPlace_{0};
    float fittedScale_ = 1;
};
