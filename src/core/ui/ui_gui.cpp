/*
 * Records boxes and labels straight into the Ui's painter, each call opening and closing its own
 * batch section on the GUI layer. Nothing is kept between calls, so code must repeat them every
 * frame it wants them seen.
 */
#include "core/ui/ui_gui.hpp"

#include "core/ui/ui_system.hpp"
#include "core/objects/world.hpp"

namespace core::gui {

namespace {
// Window pixels with y down, as OnGUI code writes them, into the painter's y-up space.
Box toBox(const Rect& r, float screenHeight) {
    // On a screen 100 high, y 10 with height 20 becomes 70 to 90.
    return {{r.x, screenHeight - r.y - r.height}, {r.x + r.width, screenHeight - r.y}};
}
}  // namespace

void box(World& world, const Rect& rect, const Color& color) {
    Ui& ui = world.system<Ui>();
    UiPainter& painter = ui.guiPainter();
    painter.batch().begin(kGuiLayer);
    painter.fill(toBox(rect, painter.batch().screenSize().y), color);
    painter.batch().end();
}

void label(World& world, const Rect& rect, std::string_view text, int fontSize, const Color& color,
           TextAnchor alignment) {
    Ui& ui = world.system<Ui>();
    UiPainter& painter = ui.guiPainter();
    painter.batch().begin(kGuiLayer);
    painter.text(text, {static_cast<float>(fontSize), alignment, true, 1},
                 toBox(rect, painter.batch().screenSize().y), color);
    painter.batch().end();
    // Drawing text may have added glyphs to the atlas; a box adds none.
    ui.syncAtlas();
}

}  // namespace core::gui
