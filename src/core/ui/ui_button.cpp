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

void Button::OnEnable() { bind(); }

void Button::bind() {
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
    bool fits = true;
    switch (method_->argument) {
        case ArgumentKind::None:
            break;
        case ArgumentKind::String:
            passName_ = std::holds_alternative<std::monostate>(argument);
            fits = passName_ || std::holds_alternative<std::string>(argument);
            break;
        case ArgumentKind::Int:
            fits = std::holds_alternative<int>(argument);
            break;
        case ArgumentKind::Bool:
            fits = std::holds_alternative<bool>(argument);
            break;
        case ArgumentKind::Float:
            if (std::holds_alternative<int>(argument)) boundArgument_ = static_cast<float>(std::get<int>(argument));
            else fits = std::holds_alternative<float>(argument);
            break;
    }
    if (!fits) {
        world().log().errorf("Button \"{}\": the argument does not fit \"{}\"", gameObject().name, handler);
        return;
    }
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

}  // namespace core
