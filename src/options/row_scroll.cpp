#include "options/row_scroll.hpp"

#include <algorithm>

namespace options {

namespace {

float topOf(const RowList& list, size_t index) { return static_cast<float>(index) * list.pitch; }

// A hair of slack, so rounding never hides a row that fits.
constexpr float kSlack = 0.5f;

}  // namespace

float clampScroll(const RowList& list, float scroll) {
    if (list.count == 0) return 0;
    const float content = topOf(list, list.count - 1) + list.rowHeight;
    return std::clamp(scroll, 0.0f, std::max(content - list.viewport, 0.0f));
}

float scrollToShow(const RowList& list, float scroll, size_t focused, bool neighbours) {
    if (list.count == 0) return 0;
    focused = std::min(focused, list.count - 1);
    float top = topOf(list, neighbours && focused > 0 ? focused - 1 : focused);
    float bottom = topOf(list, neighbours ? std::min(focused + 1, list.count - 1) : focused) + list.rowHeight;
    if (bottom - top > list.viewport) {
        top = topOf(list, focused);
        bottom = top + list.rowHeight;
    }
    // A row taller than the viewport shows its top.
    return clampScroll(list, std::clamp(scroll, std::min(bottom - list.viewport, top), top));
}

bool rowShown(const RowList& list, float scroll, size_t index) {
    const float top = topOf(list, index) - scroll;
    return top >= -kSlack && top + list.rowHeight <= list.viewport + kSlack;
}

}  // namespace options
