/*
 * Holds the data of two text components and exposes it by name. Each describe() hands a visitor
 * its field names paired with member pointers, and enumNames() supplies the spellings of the
 * anchor values both components use.
 */
#pragma once
// Texts that show a string: Text on a UI canvas, TextMesh in the 3D world.
#include "core/component.hpp"
#include "core/math.hpp"

#include <array>
#include <string>
#include <string_view>

namespace core {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// Names stand in enumerator order, so each sits at the index of its value: MiddleCenter is 4, the
// fifth entry. Reorder both together; with too few names the array still compiles and ends in
// empty strings.
constexpr auto enumNames(TextAnchor) {
    return std::array<std::string_view, 9>{"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                           "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
}

class Text : public Component {
public:
    std::string text;
    Color color{1, 1, 1, 1};
    int fontSize = 32;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool raycastTarget = false;

    // The visitor's field() must return something that takes the next field() call, since the
    // calls are chained.
    template <class D>
    static void describe(D& d) {
        d.field("text", &Text::text)
            .field("color", &Text::color)
            .field("fontSize", &Text::fontSize)
            .field("alignment", &Text::alignment)
            .field("raycastTarget", &Text::raycastTarget);
    }
};

class TextMesh : public Component {
public:
    std::string text;
    Color color{1, 1, 1, 1};
    float characterSize = 0.1f;
    TextAnchor anchor = TextAnchor::MiddleCenter;

    template <class D>
    static void describe(D& d) {
        d.field("text", &TextMesh::text)
            .field("color", &TextMesh::color)
            .field("characterSize", &TextMesh::characterSize)
            .field("anchor", &TextMesh::anchor);
    }
};

}  // namespace core
