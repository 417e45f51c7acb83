#pragma once
// Where the screens' elements land in the window, for layout tests: the
// rectangle of an element, the box its text's glyphs take as the painter sets
// them, and a way to show every panel of a loaded scene in turn.
#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"
#include "core/render/sprite_batch.hpp"
#include "core/ui/text.hpp"
#include "core/ui/ui_canvas.hpp"
#include "core/ui/ui_painter.hpp"
#include "core/ui/ui_system.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// Window pixels, y down.
struct WindowRect {
    core::Vec2 min{0}, max{0};

    // Share more than a pixel each way: neighbours that touch do not meet.
    bool meets(const WindowRect& o) const {
        return std::min(max.x, o.max.x) - std::max(min.x, o.min.x) > 1 &&
               std::min(max.y, o.max.y) - std::max(min.y, o.min.y) > 1;
    }
    bool within(const WindowRect& o, float slack) const {
        return min.x >= o.min.x - slack && min.y >= o.min.y - slack && max.x <= o.max.x + slack &&
               max.y <= o.max.y + slack;
    }
    core::Vec2 size() const { return max - min; }
};

inline std::string describe(const WindowRect& r) {
    return "(" + std::to_string(int(r.min.x)) + "," + std::to_string(int(r.min.y)) + ")-(" +
           std::to_string(int(r.max.x)) + "," + std::to_string(int(r.max.y)) + ")";
}

inline std::string pathOf(const core::GameObject& object) {
    std::string path = object.name;
    for (const core::Transform* t = object.transform.parent(); t; t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

// The element as laid out now; empty when it is not on a shown screen canvas.
inline std::optional<WindowRect> windowRect(core::World& world, const core::GameObject& element) {
    const auto corners = world.system<core::Ui>().screenCorners(element);
    if (!corners) return std::nullopt;
    WindowRect r{glm::min((*corners)[0], (*corners)[2]), glm::max((*corners)[0], (*corners)[2])};
    return r;
}

// The outermost canvas above the element: it decides the layer and the scale.
inline core::Canvas* rootCanvasOf(const core::GameObject& element) {
    core::Canvas* root = nullptr;
    for (const core::Transform* t = &element.transform; t; t = t->parent())
        if (auto* canvas = t->gameObject().GetComponent<core::Canvas>()) root = canvas;
    return root;
}

// Every component of the kind in the scene, shown or not.
template <class T>
std::vector<T*> everyComponent(core::World& world) {
    std::vector<T*> found;
    for (const auto& object : world.objects())
        if (!object->transform.parent() && !object->isDestroying())
            for (T* t : object->GetComponentsInChildren<T>(true)) found.push_back(t);
    return found;
}

// Shows the element and every hidden object and canvas above it, as opening
// its panel does; nothing runs a frame, so no panel's Start or Update reacts.
inline void showWithParents(core::GameObject& element) {
    std::vector<core::GameObject*> chain;
    for (core::Transform* t = &element.transform; t; t = t->parent()) chain.push_back(&t->gameObject());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!(*it)->activeSelf()) (*it)->SetActive(true);
        if (auto* canvas = (*it)->GetComponent<core::Canvas>(); canvas && !canvas->enabled()) canvas->setEnabled(true);
    }
}

// The glyphs of the text as the UI sets them in the window, six corners a
// glyph; empty for a blank text or one not on screen.
inline std::vector<core::SpriteVertex> glyphsOf(core::World& world, core::Text& text) {
    const std::optional<WindowRect> box = windowRect(world, text.gameObject());
    const core::Canvas* canvas = rootCanvasOf(text.gameObject());
    if (!box || !canvas || text.text.empty()) return {};
    core::Ui& ui = world.system<core::Ui>();
    const float scale = ui.scaleFactor(*canvas);
    core::SpriteBatch batch;
    batch.setScreenSize(core::spriteBatch(world).screenSize());
    core::FontAtlas& font = ui.font();
    core::UiPainter painter;
    painter.setTarget(batch, &font, batch.createTexture(font.picture()));
    painter.setSpace(core::Affine2{glm::mat2(core::Vec2(scale, 0), core::Vec2(0, -scale)), {box->min.x, box->max.y}});
    batch.begin();
    text.paint(painter, {core::Vec2(0), box->size() / scale}, core::Color{1, 1, 1, 1});
    batch.end();
    std::vector<core::SpriteVertex> vertices;
    std::vector<core::SpriteDraw> draws;
    batch.build(vertices, draws);
    return vertices;
}

// The box the text's glyphs take in the window; empty for a blank text or one not on screen.
inline std::optional<WindowRect> inkOf(core::World& world, core::Text& text) {
    const std::vector<core::SpriteVertex> vertices = glyphsOf(world, text);
    if (vertices.empty()) return std::nullopt;
    WindowRect ink{vertices.front().position, vertices.front().position};
    for (const core::SpriteVertex& v : vertices) {
        ink.min = glm::min(ink.min, v.position);
        ink.max = glm::max(ink.max, v.position);
    }
    return ink;
}

// The height of the text's tallest glyph in window pixels: the capitals and
// figures of the display face; 0 for a text with no glyph on screen.
inline float tallestGlyphOf(core::World& world, core::Text& text) {
    const std::vector<core::SpriteVertex> vertices = glyphsOf(world, text);
    constexpr size_t kCornersPerGlyph = 6;
    float tallest = 0;
    for (size_t g = 0; g + kCornersPerGlyph <= vertices.size(); g += kCornersPerGlyph) {
        float top = vertices[g].position.y, bottom = top;
        for (size_t k = g; k < g + kCornersPerGlyph; ++k) {
            top = std::min(top, vertices[k].position.y);
            bottom = std::max(bottom, vertices[k].position.y);
        }
        tallest = std::max(tallest, bottom - top);
    }
    return tallest;
}

// The window size and interface size a layout is checked at.
struct ScreenSize {
    core::Vec2 pixels{576, 1024};
    float uiScale = 1;
};

inline std::string describe(const ScreenSize& s) {
    return std::to_string(int(s.pixels.x)) + "x" + std::to_string(int(s.pixels.y)) + " at " +
           std::to_string(int(s.uiScale * 100)) + "%";
}

inline void useScreen(core::World& world, const ScreenSize& s) {
    core::spriteBatch(world).setScreenSize(s.pixels);
    world.system<core::Ui>().uiScale = s.uiScale;
}

}  // namespace testing_support
