#pragma once
// Where a UI element sits: anchors in the parent's rectangle (or the canvas),
// a pivot, the pivot's offset from the anchors and the size beyond them, in
// canvas units (640 × 1136 reference pixels on a screen-space canvas).
#include "core/objects/component.hpp"
#include "core/ui/ui_layout.hpp"

namespace core {

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0};
    Vec2 sizeDelta{100, 100};

    Anchoring anchoring() const { return {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta}; }

    static void describe(Describe<RectTransform>& d);
};

}  // namespace core
