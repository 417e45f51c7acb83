// Focus for keyboards and gamepads: the arrows (or the pad) move it between
// the navigable buttons that are shown, Enter (or A) presses the focused one.
// The back key is the menus' own business, not the focus's.
#include "core/input/input.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"
#include "core/ui/ui_button.hpp"
#include "core/ui/ui_system.hpp"

#include <array>
#include <limits>

namespace core {

namespace {

struct Move {
    Key key;
    Vec2 direction;  // in window pixels, y down
};

constexpr std::array<Move, 8> kMoves{{
    {Key::UpArrow, {0, -1}},
    {Key::DownArrow, {0, 1}},
    {Key::LeftArrow, {-1, 0}},
    {Key::RightArrow, {1, 0}},
    {Key::PadDpadUp, {0, -1}},
    {Key::PadDpadDown, {0, 1}},
    {Key::PadDpadLeft, {-1, 0}},
    {Key::PadDpadRight, {1, 0}},
}};

constexpr std::array kPressKeys{Key::Return, Key::PadA};

// Off-axis distance counts double, so the next button in a column beats a
// nearer one beside it.
constexpr float kOffAxisWeight = 2;
constexpr float kFrameGap = 5;
constexpr float kFrameWidth = 5;

Vec2 centreOf(const Affine2& toWindow, const Box& rect) { return toWindow.apply((rect.min + rect.max) * 0.5f); }

}  // namespace

bool Ui::isFocusCandidate(const Node& node) const {
    const Button* b = node.button;
    if (!b || b->gameObject().isDestroying() || !b->isActiveAndEnabled()) return false;
    if (!b->navigable || !b->interactable || !node.interactable || !node.blocksRaycasts) return false;
    const Vec2 size = node.rect.size();
    return size.x > 0 && size.y > 0;
}

std::optional<uint32_t> Ui::refreshFocus() {
    std::optional<uint32_t> first;
    for (const Pass& pass : passes_) {
        if (pass.worldSpace) continue;
        for (uint32_t n = pass.firstNode; n < pass.endNode; ++n) {
            if (!isFocusCandidate(nodes_[n])) continue;
            if (nodes_[n].button == focused_.get()) return n;
            if (!first) first = n;
        }
    }
    // The focused button has gone (its panel was hidden): the new panel's first button.
    focused_ = first ? nodes_[*first].button : nullptr;
    return first;
}

Button* Ui::focusedButton() {
    collect(nullptr);
    refreshFocus();
    return focused_.get();
}

void Ui::navigate() {
    const Input& input = world_.input;
    std::optional<Vec2> direction;
    for (const Move& move : kMoves)
        if (input.getKeyDown(move.key)) direction = move.direction;
    bool press = false;
    for (Key key : kPressKeys) press = press || input.getKeyDown(key);
    if (!direction && !press) return;

    collect(nullptr);
    const std::optional<uint32_t> at = refreshFocus();
    if (!at) return;
    if (direction) moveFocus(*at, *direction);
    else if (Button* focused = focused_.get()) focused->click();
}

void Ui::moveFocus(uint32_t from, Vec2 direction) {
    const Vec2 origin = centreOf(nodes_[from].toSpace, nodes_[from].rect);
    float best = std::numeric_limits<float>::max();
    Button* next = nullptr;
    for (const Pass& pass : passes_) {
        if (pass.worldSpace) continue;
        for (uint32_t n = pass.firstNode; n < pass.endNode; ++n) {
            if (n == from || !isFocusCandidate(nodes_[n])) continue;
            const Vec2 offset = centreOf(nodes_[n].toSpace, nodes_[n].rect) - origin;
            const float along = glm::dot(offset, direction);
            if (along <= 1) continue;
            const float across = std::abs(offset.x * direction.y - offset.y * direction.x);
            const float score = along + kOffAxisWeight * across;
            if (score < best) {
                best = score;
                next = nodes_[n].button;
            }
        }
    }
    if (next) focused_ = next;
}

void Ui::drawFocus(const Node& node) {
    painter_.setSpace(node.toSpace);
    const Box r{node.rect.min - Vec2(kFrameGap), node.rect.max + Vec2(kFrameGap)};
    const float w = kFrameWidth;
    painter_.fill({{r.min.x - w, r.min.y - w}, {r.max.x + w, r.min.y}}, focusColor);
    painter_.fill({{r.min.x - w, r.max.y}, {r.max.x + w, r.max.y + w}}, focusColor);
    painter_.fill({{r.min.x - w, r.min.y}, {r.min.x, r.max.y}}, focusColor);
    painter_.fill({{r.max.x, r.min.y}, {r.max.x + w, r.max.y}}, focusColor);
}

}  // namespace core
