#pragma once
// Menus show and hide panels as a whole; scene data may leave a panel unset,
// and switching an unset panel does nothing.
#include "core/objects/game_object.hpp"

namespace flow {

inline void show(const core::Ref<core::GameObject>& panel) {
    if (core::GameObject* p = panel.get()) p->SetActive(true);
}

inline void hide(const core::Ref<core::GameObject>& panel) {
    if (core::GameObject* p = panel.get()) p->SetActive(false);
}

inline bool isShown(const core::Ref<core::GameObject>& panel) {
    const core::GameObject* p = panel.get();
    return p && p->activeSelf();
}

}  // namespace flow
