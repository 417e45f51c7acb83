/*
 * Points a reference at the target object itself, or at its first component that casts to T and,
 * if a type is given, has exactly that class name; otherwise it describes the miss in error and
 * returns false.
 */
#pragma once
#include "core/objects/game_object.hpp"
#include "core/objects/reflection.hpp"

#include <type_traits>

namespace core {

template <class T>
bool assignRef(Ref<T>& field, GameObject& target, std::string_view type, std::string& error) {
    if constexpr (std::is_same_v<T, GameObject>) {
        field = &target;
        return true;
    } else {
        for (auto& c : target.components()) {
            T* typed = dynamic_cast<T*>(c.get());
            if (typed && (type.empty() || c->classInfo().name == type)) {
                field = typed;
                return true;
            }
        }
        error = "no component " + (type.empty() ? shortTypeName(typeid(T)) : std::string(type)) + " on \"" +
                target.name + "\"";
        return false;
    }
}

}  // namespace core
