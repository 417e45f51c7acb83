#pragma once
// A list of equal rows in a window shorter than the list: how far it is
// scrolled so the focused row and its neighbours show, and which rows fit.
#include <cstddef>

namespace options {

struct RowList {
    size_t count = 0;
    float rowHeight = 0;
    float pitch = 0;     // from one row's top to the next one's
    float viewport = 0;  // the height the rows are shown in
};

// The scroll (how far the list's top is above the viewport's) nearest to
// `scroll` that shows the focused row whole and, with `neighbours`, a row
// either side of it where there is room, so the next step shows before it is taken.
float scrollToShow(const RowList& list, float scroll, size_t focused, bool neighbours);

// The scroll kept within the list: never past its first or last row.
float clampScroll(const RowList& list, float scroll);

// Whether row `index` lies whole inside the viewport at this scroll.
bool rowShown(const RowList& list, float scroll, size_t index);

}  // namespace options
