#pragma once
// A line through points on a canvas, e.g. a chart's trend: one stroke per
// pair of neighbouring points, drawn in the element's colour.
#include "core/ui/ui_graphic.hpp"

#include <vector>

namespace core {

template <class T>
class Describe;

class Polyline : public Graphic {
public:
    Polyline() { raycastTarget = false; }

    // 0 … 1 across and up the element's rectangle, so the line follows the
    // rectangle when the layout changes.
    std::vector<Vec2> points;
    float thickness = 3;  // canvas units
    // A square this wide on every point (0: none), so each point reads on its own.
    float pointSize = 0;

    void paint(UiPainter& painter, const Box& rect, const Color& tint) override;

    static void describe(Describe<Polyline>& d);
};

}  // namespace core
