#include "core/ui/ui_rect_transform.hpp"

#include "core/objects/game_object.hpp"

namespace core {
DM_REGISTER_COMPONENT(RectTransform);

void RectTransform::describe(Describe<RectTransform>& d) {
    d.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);

}
}  // namespace core
