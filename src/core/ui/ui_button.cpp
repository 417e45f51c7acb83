#include "core/ui/ui_button.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"

namespace core {

bool FieldCodec<MethodArgument>::read(const Json& j, MethodArgument& out, LoadContext& ctx) {
    if (j.is_null()) out = std::monostate{};
    else if (j.is_string()) out = j.get<std::string>();
    else if (j.is_boolean()) out = j.get<bool>();
    else if (j.is_number_integer()) out = j.get<int>();
    else if (j.is_number()) out = j.get<float>();
    else return ctx.fail("expected a string, a number, true/false or null");
    return true;
}

namespace {
// Null fits a string operation because bind then passes the object's name, and an int fits a float
// one because bind converts it.
bool argumentFits(ArgumentKind kind, const MethodArgument& argument) {
    switch (kind) {
        case ArgumentKind::None: return true;
        case ArgumentKind::String:
            return std::holds_alternative<std::monostate>(argument) || std::holds_alternative<std::string>(argument);
        case ArgumentKind::Int: return std::holds_alternative<int>(argument);
        case ArgumentKind::Bool: return std::holds_alternative<bool>(argument);
        case ArgumentKind::Float: return std::holds_alternative<int>(argument) || std::holds_alternative<float>(argument);
    }
    return false;
}
}  // namespace

void Button::checkHandler(const Button& button, LoadContext& ctx) {
    const Component* t = button.target.get();
    // Without a target in the data, code points the button at run time.
    if (button.handler.empty() || !t) return;
    ctx.field = "handler";
    const MethodInfo* method = t->classInfo().method(button.handler);
    if (!method) ctx.fail(t->classInfo().name + " has no operation \"" + button.handler + "\"");
    else if (!argumentFits(method->argument, button.argument)) ctx.fail("the argument does not fit \"" + button.handler + "\"");
}

void Button::OnEnable() { bind(); }

void Button::bind() {
    // Recorded before any early return, so a binding that failed is not retried and logged again
    // on every click, only once target or handler changes.
    boundTarget_ = target;
    boundHandler_ = handler;
    method_ = nullptr;
    boundArgument_ = std::monostate{};
    passName_ = false;
    if (handler.empty()) return;
    Component* t = target.get();
    if (!t) {
        world().log().errorf("Button \"{}\": no target for \"{}\"", gameObject().name, handler);
        return;
    }
    method_ = t->classInfo().method(handler);
    if (!method_) {
        world().log().errorf("Button \"{}\": {} has no operation \"{}\"", gameObject().name, t->classInfo().name,
                             handler);
        return;
    }
    passName_ = method_->argument == ArgumentKind::String && std::holds_alternative<std::monostate>(argument);
    if (method_->argument == ArgumentKind::Float && std::holds_alternative<int>(argument))
        boundArgument_ = static_cast<float>(std::get<int>(argument));
    if (!argumentFits(method_->argument, argument)) {
        world().log().errorf("Button \"{}\": the argument does not fit \"{}\"", gameObject().name, handler);
        return;
    }
    // Still empty here means no int was converted to float above; copying regardless would put the
    // int back. An operation without a parameter keeps the empty value whatever the data holds.
    if (std::holds_alternative<std::monostate>(boundArgument_) && method_->argument != ArgumentKind::None)
        boundArgument_ = argument;
}

void Button::click() {
    if (boundTarget_ != target || boundHandler_ != handler) bind();
    Component* t = target.get();
    if (!t || !method_) return;
    if (passName_) method_->call(*t, gameObject().name);
    else method_->call(*t, boundArgument_);
}

DM_REGISTER_COMPONENT(Button);


void Button::describe(Describe<Button>& d) {
    d.field("target", &Button::target)
        .field("handler", &Button::handler)
        .field("argument", &Button::argument)
        .field("interactable", &Button::interactable)
        .field("navigable", &Button::navigable)
        .field("pressedByBackKey", &Button::pressedByBackKey)
        .field("normalColor", &Button::normalColor)
        .field("highlightedColor", &Button::highlightedColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .namesCheckedBy(&Button::checkHandler);

}
}  // namespace core
