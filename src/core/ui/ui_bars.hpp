#pragma once
// Upright bars side by side along an element, e.g. a chart's values: bar i
// fills slot i of `values.size()` equal slots from the bottom up to its value.
#include "core/ui/ui_graphic.hpp"

#include <vector>

namespace core {

template <class T>
class Describe;

class BarGraph : public Graphic {
public:
    BarGraph() { raycastTarget = false; }

    // 0 … 1 of the element's height; a slot with 0 stays empty.
    std::vector<float> values;
    // Per bar, multiplying `color`; bars past the list's end take `color` alone.
    std::vector<Color> barColors;
    // The share of each slot left empty between bars.
    float gap = 0.25f;

    void paint(UiPainter& painter, const Box& rect, const Color& tint) override;
    // Bar i as drawn in `rect`.
    Box barRect(const Box& rect, size_t i) const;

    static void describe(Describe<BarGraph>& d);
};

}  // namespace core
