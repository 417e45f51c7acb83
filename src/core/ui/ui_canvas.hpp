#pragma once
// The root of a UI tree. A screen-space canvas covers the window and scales
// its reference resolution to it; a world-space canvas is a rectangle in the
// 3D scene (its own RectTransform gives the size), e.g. a health bar over a
// zombie. A canvas nested in another draws as part of its parent.
#include "core/objects/component.hpp"
#include "core/math/math.hpp"

#include <array>
#include <string_view>

namespace core {

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

constexpr auto enumNames(RenderMode) {
    return std::array<std::string_view, 2>{"ScreenSpaceOverlay", "WorldSpace"};
}

inline constexpr Vec2 kReferenceResolution{640, 1136};

class Canvas : public Component {
public:
    // Higher orders draw over lower ones and take the pointer first.
    int sortingOrder = 0;
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Vec2 referenceResolution = kReferenceResolution;
    float matchWidthOrHeight = 0.5f;
    // Laid out over the whole window, not inside the UI's safe area: the
    // banner itself, and full-screen ads drawn over it.
    bool ignoresSafeArea = false;
    // Drawn larger by the player's interface size; only layouts that make
    // room for it (rows that scroll) take it, the fixed ones keep fitting.
    bool followsInterfaceSize = false;

    void OnEnable() override;
    void OnDisable() override;

    static void describe(Describe<Canvas>& d);
};

// Fades a subtree and switches its buttons and pointer hits off together.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    static void describe(Describe<CanvasGroup>& d);
};

}  // namespace core
