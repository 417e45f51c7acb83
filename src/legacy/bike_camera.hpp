#pragma once
// The follow camera of the older run: stays behind and above its target,
// easing sideways so the steering reads smoothly.
#include "core/objects/class_wide.hpp"
#include "core/math/math.hpp"
#include "core/objects/component.hpp"
#include "core/objects/reflection.hpp"
#include "core/objects/transform.hpp"

class BIKECamera : public core::Behaviour {
public:
    static inline core::Ref<BIKECamera> Static;
    static inline const core::ClassWideReset StaticReset{Static};
    core::Ref<core::GameObject> targetTrans;  // the object followed (its transform)
    core::Vec3 offset{0, 9, -22};
    float sideFollow = 6;  // how quickly x catches up, per second
    float lookAhead = 30;  // the point looked at, ahead of the target

    void OnEnable() override;
    void LateUpdate() override;

    // The camera has a single angle; the button is kept for the scene's layout.
    void ChangeCamera() {}

    static void describe(core::Describe<BIKECamera>& d);

private:
    bool placed_ = false;
};
