// The chart graphics as the painter lays them in the window: a line's strokes
// keep their width whichever way they run, bars stand in their own slots.
#include "core/render/sprite_batch.hpp"
#include "core/ui/ui_bars.hpp"
#include "core/ui/ui_painter.hpp"
#include "core/ui/ui_polyline.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using core::Vec2;

// A painter with no font: plain quads on the white texture, in a space of
// window pixels 1000 high (canvas y up, window y down).
struct Painted {
    Painted() {
        painter.setTarget(batch, nullptr, core::kWhiteTexture);
        painter.setSpace(core::canvasToWindow(1, 1000));
    }
    // The corners of each quad drawn (top-left, top-right, bottom-right, bottom-left).
    std::vector<std::array<Vec2, 4>> quads(core::Graphic& graphic, const core::Box& rect) {
        batch.clear();
        graphic.paint(painter, rect, {1, 1, 1, 1});
        std::vector<core::SpriteVertex> v;
        std::vector<core::SpriteDraw> d;
        batch.build(v, d);
        std::vector<std::array<Vec2, 4>> out;
        // Two triangles a quad: corners 0, 1, 2 and 0, 2, 3.
        for (size_t i = 0; i + 5 < v.size(); i += 6) out.push_back({v[i].position, v[i + 1].position, v[i + 2].position, v[i + 5].position});
        return out;
    }

    core::SpriteBatch batch;
    core::UiPainter painter;
};

float distanceToLine(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 d = glm::normalize(b - a);
    const Vec2 r = p - a;
    return std::abs(r.x * d.y - r.y * d.x);
}

TEST(Polyline, EachStrokeIsAsWideAsTheLineWhicheverWayItRunsAndPointsGetTheirSquares) {
    Painted p;
    core::Polyline line;
    line.thickness = 4;
    // In a 200 x 100 box at (100, 100): flat, then steeply up, then down.
    line.points = {{0, 0}, {0.5f, 0}, {0.6f, 1}, {1, 0.5f}};
    const core::Box rect{{100, 100}, {300, 200}};
    const auto quads = p.quads(line, rect);
    ASSERT_EQ(quads.size(), 3u) << "one stroke between each pair of neighbours";
    const auto window = [](Vec2 canvas) { return Vec2(canvas.x, 1000 - canvas.y); };
    for (size_t i = 0; i < quads.size(); ++i) {
        const Vec2 a = window(rect.min + line.points[i] * rect.size());
        const Vec2 b = window(rect.min + line.points[i + 1] * rect.size());
        for (const Vec2& corner : quads[i]) EXPECT_NEAR(distanceToLine(corner, a, b), 2, 0.01f) << "stroke " << i;
        EXPECT_NEAR(glm::distance((quads[i][0] + quads[i][3]) * 0.5f, a), 0, 0.01f) << "stroke " << i << " starts on its point";
        EXPECT_NEAR(glm::distance((quads[i][1] + quads[i][2]) * 0.5f, b), 0, 0.01f) << "stroke " << i << " ends on the next";
    }

    line.pointSize = 6;
    line.points.push_back({1, 0.5f});  // a point on itself draws no stroke
    EXPECT_EQ(p.quads(line, rect).size(), 3u + 5u);
    line.points.clear();
    EXPECT_TRUE(p.quads(line, rect).empty());
}

TEST(BarGraph, BarsStandInTheirSlotsFromTheBottomAndEmptyOnesDrawNothing) {
    Painted p;
    core::BarGraph bars;
    bars.gap = 0.5f;
    bars.values = {1, 0, 0.25f, 2, -1};  // past the ends: full and none
    bars.barColors = {{1, 0, 0, 1}};
    const core::Box rect{{0, 0}, {100, 40}};
    struct Case {
        size_t bar;
        core::Box expected;
    };
    for (const Case& c : std::vector<Case>{{0, {{5, 0}, {15, 40}}}, {1, {{25, 0}, {35, 0}}}, {2, {{45, 0}, {55, 10}}},
                                           {3, {{65, 0}, {75, 40}}}}) {
        const core::Box got = bars.barRect(rect, c.bar);
        EXPECT_EQ(got.min, c.expected.min) << "bar " << c.bar;
        EXPECT_EQ(got.max, c.expected.max) << "bar " << c.bar;
    }
    const auto quads = p.quads(bars, rect);
    EXPECT_EQ(quads.size(), 3u) << "the bars at 0 and below draw nothing";
}

}  // namespace
