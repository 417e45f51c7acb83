#pragma once
// Something a canvas draws in an element's rectangle: an image, a picture or a text.
#include "core/objects/component.hpp"
#include "core/ui/ui_layout.hpp"

namespace core {

class UiPainter;

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    // Takes the pointer when it is the topmost graphic under it.
    bool raycastTarget = true;

    // `rect` is in the element's own space; `tint` (a button's state, the
    // canvas groups' alpha) multiplies the colour.
    virtual void paint(UiPainter& painter, const Box& rect, const Color& tint) = 0;
};

inline Color tinted(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace core
