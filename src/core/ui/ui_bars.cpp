#include "core/ui/ui_bars.hpp"

#include "core/objects/game_object.hpp"
#include "core/ui/ui_painter.hpp"

#include <algorithm>

namespace core {

DM_REGISTER_COMPONENT(BarGraph);

void BarGraph::describe(Describe<BarGraph>& d) {
    d.field("color", &BarGraph::color)
        .field("values", &BarGraph::values)
        .field("barColors", &BarGraph::barColors)
        .field("gap", &BarGraph::gap);
}

Box BarGraph::barRect(const Box& rect, size_t i) const {
    const float slot = rect.size().x / static_cast<float>(std::max<size_t>(values.size(), 1));
    const float inset = slot * std::clamp(gap, 0.0f, 1.0f) / 2;
    const float left = rect.min.x + slot * static_cast<float>(i);
    const float top = rect.min.y + rect.size().y * std::clamp(values[i], 0.0f, 1.0f);
    return {{left + inset, rect.min.y}, {left + slot - inset, top}};
}

void BarGraph::paint(UiPainter& painter, const Box& rect, const Color& tint) {
    const Color base = tinted(color, tint);
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] <= 0) continue;
        painter.fill(barRect(rect, i), i < barColors.size() ? tinted(base, barColors[i]) : base);
    }
}

}  // namespace core
