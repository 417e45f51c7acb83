#pragma once
// Texts that show a string: Text on a UI canvas, TextMesh in the 3D world.
// Both are set in the bundled display font; a Text may ask for the plain one.
#include "core/objects/component.hpp"
#include "core/math/math.hpp"
#include "core/ui/text_layout.hpp"
#include "core/ui/ui_graphic.hpp"

#include <array>
#include <string>
#include <string_view>

namespace core {

class Camera;
template <class T>
class Describe;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

constexpr auto enumNames(TextAnchor) {
    return std::array<std::string_view, 9>{"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                           "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
}

enum class HorizontalWrapMode { Wrap, Overflow };

constexpr auto enumNames(HorizontalWrapMode) { return std::array<std::string_view, 2>{"Wrap", "Overflow"}; }

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }  // labels on buttons must not swallow the press

    std::string text;
    int fontSize = 32;  // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float lineSpacing = 1;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    FontFace font = FontFace::Display;
    // Set above 0, a text that overflows its box's width is made smaller to
    // fit, down to this size (canvas units) at the least.
    int smallestFontSize = 0;

    void paint(UiPainter& painter, const Box& rect, const Color& tint) override;

    static void describe(Describe<Text>& d);

private:
    TextLayout layout_;
};

// Text standing in the scene: it reads along the object's +x with +y up and
// faces a camera that looks along +z. One line is characterSize × 10 units tall.
class TextMesh : public Component {
public:
    std::string text;
    Color color{1, 1, 1, 1};
    float characterSize = 0.1f;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    // The camera it is drawn for, e.g. one that shows buttons over the game; unset: the main camera.
    Ref<Camera> camera;

    void OnEnable() override;
    void OnDisable() override;

    static void describe(Describe<TextMesh>& d);

private:
    friend class Ui;
    TextLayout layout_;
};

}  // namespace core
