#pragma once
// Steering: one number, HorizontalAxis, from the tilt or from the on-screen
// left and right buttons (and the arrow keys).
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/input/input.hpp"
#include "core/objects/object.hpp"
#include "core/objects/reflection.hpp"

#include <functional>
#include <string>
#include <vector>

namespace core {
class GameObject;
}

// Class-wide notifications of the steering buttons; the sender is the pressed
// button's object name.
class ButtonNotification {
public:
    using Handler = std::function<void(const std::string& sender)>;

    void subscribe(const void* owner, Handler handler);
    void unsubscribe(const void* owner);
    bool hasSubscribers() const { return !subscribers_.empty(); }
    void notify(const std::string& sender) const;

private:
    struct Subscriber {
        const void* owner = nullptr;
        Handler handler;
    };
    std::vector<Subscriber> subscribers_;
};

// Reports pointer down and up on its (button) object.
class OnpointerDown : public core::Behaviour {
public:
    static inline ButtonNotification buttonDown;
    static inline const core::ClassWideReset buttonDownReset{buttonDown};
    static inline ButtonNotification buttonUp;
    static inline const core::ClassWideReset buttonUpReset{buttonUp};

    void OnPointerDown(const core::PointerEvent& event) override;
    void OnPointerUp(const core::PointerEvent& event) override;

    static void describe(core::Describe<OnpointerDown>& d);
};

class InputController : public core::Behaviour {
public:
    float HorizontalAxis = 0;
    static inline core::Ref<InputController> Static;
    static inline const core::ClassWideReset StaticReset{Static};
    core::Ref<core::GameObject> Accelaration_Mode;
    core::Ref<core::GameObject> Button_mode;
    float AxisSpeed = 3;
    float TargetHorizontal = 0;
    bool isButtonMode = true;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void onButtonDown(const std::string& sender);
    void onButtonUp(const std::string& sender);
    void SetHorizontalAxisToMinuesOne();
    void SetHorizontalAxisToOne();
    void SetHorizontalAxisToZero();

    static void describe(core::Describe<InputController>& d);
};
