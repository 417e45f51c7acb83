#include "core/ui/ui_polyline.hpp"

#include "core/objects/game_object.hpp"
#include "core/ui/ui_painter.hpp"

namespace core {

DM_REGISTER_COMPONENT(Polyline);

void Polyline::describe(Describe<Polyline>& d) {
    d.field("color", &Polyline::color)
        .field("points", &Polyline::points)
        .field("thickness", &Polyline::thickness)
        .field("pointSize", &Polyline::pointSize);
}

void Polyline::paint(UiPainter& painter, const Box& rect, const Color& tint) {
    const Color c = tinted(color, tint);
    const auto at = [&](Vec2 p) { return rect.min + p * rect.size(); };
    const float half = thickness / 2;
    for (size_t i = 1; i < points.size(); ++i) {
        const Vec2 a = at(points[i - 1]), b = at(points[i]);
        const Vec2 along = b - a;
        const float length = glm::length(along);
        if (length <= 0) continue;
        const Vec2 side = Vec2(-along.y, along.x) / length * half;
        painter.quad({a + side, b + side, b - side, a - side}, c);
    }
    if (pointSize <= 0) return;
    for (const Vec2& p : points) {
        const Vec2 centre = at(p);
        painter.fill({centre - Vec2(pointSize / 2), centre + Vec2(pointSize / 2)}, c);
    }
}

}  // namespace core
