#pragma once
// Each component class describes its data fields (for the scene loader) and the
// operations called by name (delayed calls, button handlers, messages) once, in
// a static describe(). Names are resolved when a scene loads or a call is
// scheduled, never per frame.
#include "core/math/color_codec.hpp"
#include "core/objects/load_context.hpp"
#include "core/math/math.hpp"
#include "core/objects/object.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

namespace core {

class Component;
class GameObject;

using Json = nlohmann::json;

// ---- Field codecs: JSON value -> C++ field. Other headers add specialisations.

template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static bool read(const Json& j, bool& out, LoadContext& ctx);
};
template <>
struct FieldCodec<int> {
    static bool read(const Json& j, int& out, LoadContext& ctx);
};
template <>
struct FieldCodec<float> {
    static bool read(const Json& j, float& out, LoadContext& ctx);
};
template <>
struct FieldCodec<std::string> {
    static bool read(const Json& j, std::string& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Vec2> {
    static bool read(const Json& j, Vec2& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Vec3> {
    static bool read(const Json& j, Vec3& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Vec4> {
    static bool read(const Json& j, Vec4& out, LoadContext& ctx);
};
// Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static bool read(const Json& j, Quat& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Color> {
    static bool read(const Json& j, Color& out, LoadContext& ctx) { return readColor(j, out, ctx); }
};

// Whether an integer JSON number fits an int.
inline bool fitsInt(const Json& j) {
    if (j.is_number_unsigned()) return j.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX);
    const int64_t value = j.get<int64_t>();
    return value >= INT_MIN && value <= INT_MAX;
}

// Enumerations take their value's name when the enum offers enumNames(E{})
// (found by argument-dependent lookup), otherwise an integer.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool read(const Json& j, E& out, LoadContext& ctx) {
        if (j.is_number_integer()) {
            if (!fitsInt(j)) return ctx.fail("enumeration value out of range");
            out = static_cast<E>(j.get<int>());
            return true;
        }
        if constexpr (requires { enumNames(E{}); }) {
            if (j.is_string()) {
                const auto names = enumNames(E{});
                for (size_t i = 0; i < names.size(); ++i)
                    if (j.get<std::string>() == names[i]) {
                        out = static_cast<E>(i);
                        return true;
                    }
                return ctx.fail("unknown value \"" + j.get<std::string>() + "\"");
            }
        }
        return ctx.fail("expected an enumeration value");
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) return ctx.fail("expected an array");
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::IndexScope scope(ctx, i);
            if (!FieldCodec<T>::read(j[i], out[i], ctx)) return false;
        }
        return true;
    }
};

// Points `field` at `target` or its component of the wanted type (game_object.hpp).
template <class T>
bool assignRef(Ref<T>& field, GameObject& target, std::string_view type, std::string& error);

// "@Path/To/Object" or "@Path/To/Object#Type"; null clears. Resolved once the
// whole file is built, so references may point forwards.
template <class T>
struct FieldCodec<Ref<T>> {
    static bool read(const Json& j, Ref<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return true;
        }
        if (!j.is_string()) return ctx.fail("expected a reference \"@Path\"");
        Ref<T>* field = &out;
        return ctx.reference(j.get<std::string>(), [field](GameObject& target, std::string_view type,
                                                         std::string& error) {
            return assignRef(*field, target, type, error);
        });
    }
};

// ---- Methods called by name.

using MethodArgument = std::variant<std::monostate, std::string, int, bool, float>;

enum class ArgumentKind { None, String, Int, Bool, Float };

struct MethodInfo {
    std::string name;
    ArgumentKind argument = ArgumentKind::None;
    std::function<void(Component&, const MethodArgument&)> call;
};

struct FieldInfo {
    std::string name;
    std::function<bool(Component&, const Json&, LoadContext&)> read;
};

class ClassInfo {
public:
    std::string name;
    uint32_t index = 0;  // dense, in the order classes register: the world's per-class lists
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // The class overrides OnBecameInvisible, so visibility must be watched for it.
    bool handlesBecameInvisible = false;
    // Checks the names a component's data gives (operations, parameters) once
    // the file's references are resolved, so a misspelling fails the load.
    std::function<void(const Component&, LoadContext&)> checkNames;

    const FieldInfo* field(std::string_view fieldName) const;
    const MethodInfo* method(std::string_view methodName) const;

    template <class T>
    static const ClassInfo& of();
    // By exact class name; null when no such component class is registered.
    static const ClassInfo* find(std::string_view className);
    static std::vector<const ClassInfo*> all();

private:
    static ClassInfo& registerClass(std::string className);
};

std::string shortTypeName(const std::type_info& type);

template <class T>
class Describe {
public:
    explicit Describe(ClassInfo& info) : info_(info) {}

    template <class F, class C>
    Describe& field(const char* name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info_.fields.push_back({name, [member](Component& c, const Json& j, LoadContext& ctx) {
                                    return FieldCodec<F>::read(j, static_cast<T&>(c).*member, ctx);
                                }});
        return *this;
    }

    template <class C>
    Describe& method(const char* name, void (C::*fn)()) {
        return add(name, ArgumentKind::None, [fn](Component& c, const MethodArgument&) { (static_cast<T&>(c).*fn)(); });
    }
    template <class C>
    Describe& method(const char* name, void (C::*fn)(std::string)) {
        return add(name, ArgumentKind::String,
                   [fn](Component& c, const MethodArgument& a) { (static_cast<T&>(c).*fn)(textOf(a)); });
    }
    template <class C>
    Describe& method(const char* name, void (C::*fn)(const std::string&)) {
        return add(name, ArgumentKind::String,
                   [fn](Component& c, const MethodArgument& a) { (static_cast<T&>(c).*fn)(textOf(a)); });
    }
    template <class C>
    Describe& method(const char* name, void (C::*fn)(int)) {
        return add(name, ArgumentKind::Int, [fn](Component& c, const MethodArgument& a) {
            (static_cast<T&>(c).*fn)(std::holds_alternative<int>(a) ? std::get<int>(a) : 0);
        });
    }
    template <class C>
    Describe& method(const char* name, void (C::*fn)(bool)) {
        return add(name, ArgumentKind::Bool, [fn](Component& c, const MethodArgument& a) {
            (static_cast<T&>(c).*fn)(std::holds_alternative<bool>(a) && std::get<bool>(a));
        });
    }
    template <class C>
    Describe& method(const char* name, void (C::*fn)(float)) {
        return add(name, ArgumentKind::Float, [fn](Component& c, const MethodArgument& a) {
            (static_cast<T&>(c).*fn)(std::holds_alternative<float>(a) ? std::get<float>(a) : 0.0f);
        });
    }

    Describe& namesCheckedBy(void (*check)(const T&, LoadContext&)) {
        info_.checkNames = [check](const Component& c, LoadContext& ctx) { check(static_cast<const T&>(c), ctx); };
        return *this;
    }

private:
    static std::string textOf(const MethodArgument& a) {
        return std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : std::string{};
    }
    Describe& add(const char* name, ArgumentKind kind, std::function<void(Component&, const MethodArgument&)> call) {
        info_.methods.push_back({name, kind, std::move(call)});
        return *this;
    }
    ClassInfo& info_;
};

template <class T>
const ClassInfo& ClassInfo::of() {
    static const ClassInfo& info = [] () -> const ClassInfo& {
        ClassInfo& created = registerClass(shortTypeName(typeid(T)));
        // Name lookup finds the most derived declaration; only an override has another class.
        created.handlesBecameInvisible = !std::is_same_v<decltype(&T::OnBecameInvisible), void (Component::*)()>;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            created.create = [] { return std::unique_ptr<Component>(new T()); };
        if constexpr (requires(Describe<T>& d) { T::describe(d); }) {
            Describe<T> d(created);
            T::describe(d);
        }
        return created;
    }();
    return info;
}

// Makes a component class known to the scene loader by its name. Reference
// fields are resolved on game objects, so the file includes game_object.hpp.
#define DM_CONCAT_INNER(a, b) a##b
#define DM_CONCAT(a, b) DM_CONCAT_INNER(a, b)
#define DM_REGISTER_COMPONENT(T)                                                                   \
    static_assert(sizeof(::core::GameObject) > 0, "include core/objects/game_object.hpp");        \
    [[maybe_unused]] static const bool DM_CONCAT(dm_registered_, __COUNTER__) = (::core::ClassInfo::of<T>(), true)

}  // namespace core
