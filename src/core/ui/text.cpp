#include "core/ui/text.hpp"

#include "core/render/render_components.hpp"
#include "core/objects/reflection.hpp"
#include "core/ui/ui_painter.hpp"
#include "core/ui/ui_system.hpp"
#include "core/objects/world.hpp"

namespace core {

void Text::paint(UiPainter& painter, const Box& rect, const Color& tint) {
    const bool shrinks = smallestFontSize > 0;
    // A text that shrinks to fit stays on one line.
    const TextStyle style{static_cast<float>(fontSize), alignment,
                          !shrinks && horizontalOverflow == HorizontalWrapMode::Wrap, lineSpacing, font,
                          static_cast<float>(smallestFontSize)};
    painter.text(text, style, rect, tinted(color, tint), layout_);
}

// Defined here because the header only forward-declares Describe, and calling field() needs the
// complete type.
void TextMesh::describe(Describe<TextMesh>& d) {
    d.field("text", &TextMesh::text)
        .field("color", &TextMesh::color)
        .field("characterSize", &TextMesh::characterSize)
        .field("anchor", &TextMesh::anchor)
        .field("camera", &TextMesh::camera);
}

void TextMesh::OnEnable() { world().system<Ui>().add(*this); }
void TextMesh::OnDisable() { world().system<Ui>().remove(*this); }

DM_REGISTER_COMPONENT(Text);
DM_REGISTER_COMPONENT(TextMesh);


void Text::describe(Describe<Text>& d) {
    d.field("text", &Text::text)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("lineSpacing", &Text::lineSpacing)
        .field("font", &Text::font)
        .field("horizontalOverflow", &Text::horizontalOverflow)
        .field("smallestFontSize", &Text::smallestFontSize)
        .field("raycastTarget", &Text::raycastTarget);

}
}  // namespace core
