#pragma once
// A button calls one named operation of a component when a press is released
// over it. The handler is looked up once, when the button is enabled (or when
// code has pointed it elsewhere since), never per frame.
#include "core/objects/component.hpp"
#include "core/objects/reflection.hpp"

#include <string>

namespace core {

// A fixed argument from the data: a string, an integer, a bool, a number or null.
template <>
struct FieldCodec<MethodArgument> {
    static bool read(const Json& j, MethodArgument& out, LoadContext& ctx);
};

class Button : public Component {
public:
    Ref<Component> target;
    std::string handler;
    // Without one, a handler that takes a string gets the button's object
    // name; that is how one handler serves a whole panel of buttons.
    MethodArgument argument;
    bool interactable = true;
    // Reached by the arrow keys and the gamepad; off for buttons that are
    // played rather than chosen (a run's fire buttons), so the arrows steer.
    bool navigable = true;
    // The back key presses it while it is shown: a panel's own way back.
    bool pressedByBackKey = false;
    // Multiplies the colour of the graphic on the button's own object.
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void OnEnable() override;
    // Calls the handler as a release over the button does.
    void click();

    static void describe(Describe<Button>& d);
    // The handler the data names exists on the target and takes the argument.
    static void checkHandler(const Button& button, LoadContext& ctx);

private:
    void bind();

    Ref<Component> boundTarget_;
    std::string boundHandler_;
    const MethodInfo* method_ = nullptr;
    MethodArgument boundArgument_;
    bool passName_ = false;
};

}  // namespace core
