// Focus for keyboards and gamepads: the arrows (or the pad's d-pad and left
// stick) move it between the navigable buttons that are shown, and keep
// moving it while held; Enter (or A) presses the focused one, and the back
// key presses a shown button marked as the panel's way back.
#include "core/input/input.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"
#include "core/ui/ui_button.hpp"
#include "core/ui/ui_system.hpp"

#include <array>
#include <limits>

namespace core {

namespace {

constexpr std::array kPressKeys{Key::Return, Key::PadA};

// Off-axis distance counts double for buttons outside the focused one's row
// or column; those inside it always come first.
constexpr float kOffAxisWeight = 2;
constexpr float kOutOfLinePenalty = 1e6f;
constexpr float kFrameGap = 5;
constexpr float kFrameWidth = 5;

// An element's extent in window pixels.
struct Bounds {
    Vec2 min{0}, max{0};
    Vec2 centre() const { return (min + max) * 0.5f; }
};

Bounds boundsOf(const Affine2& toWindow, const Box& rect) {
    Bounds b{Vec2(std::numeric_limits<float>::max()), Vec2(std::numeric_limits<float>::lowest())};
    for (Vec2 corner : {rect.min, rect.max, Vec2(rect.min.x, rect.max.y), Vec2(rect.max.x, rect.min.y)}) {
        const Vec2 p = toWindow.apply(corner);
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

// Lower is a better next button; infinite when it is not that way at all.
float moveScore(const Bounds& from, const Bounds& to, Vec2 direction) {
    const Vec2 offset = to.centre() - from.centre();
    const float along = glm::dot(offset, direction);
    if (along <= 1) return std::numeric_limits<float>::max();
    const Vec2 side(std::abs(direction.y), std::abs(direction.x));
    const bool inLine = glm::dot(glm::min(from.max, to.max) - glm::max(from.min, to.min), side) > 0;
    if (inLine) return along;
    return kOutOfLinePenalty + along + kOffAxisWeight * std::abs(glm::dot(offset, side));
}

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
    Input& input = world_.input;
    // A screen holding the back key (the settings) reads it itself; the panels' ways back under it wait.
    for (Key key : kBackKeys)
        if (!input.backKeyHeld() && input.getKeyDown(key) && pressBackButton()) {
            for (Key taken : kBackKeys) input.takeKeyDown(taken);
            return;
        }
    std::optional<Vec2> direction;
    for (size_t d = 0; d < kMenuDirections; ++d)
        if (input.menuStep(static_cast<MenuDirection>(d))) direction = menuVector(static_cast<MenuDirection>(d));
    bool press = false;
    for (Key key : kPressKeys) press = press || input.getKeyDown(key);
    if (!direction && !press) return;

    collect(nullptr);
    const std::optional<uint32_t> at = refreshFocus();
    if (!at) return;
    if (direction) moveFocus(*at, *direction);
    else if (Button* focused = focused_.get()) focused->click();
}

bool Ui::pressBackButton() {
    collect(nullptr);
    // The topmost one: a pop-up's way back before the panel's under it.
    for (size_t p = passes_.size(); p-- > 0;) {
        const Pass& pass = passes_[p];
        if (pass.worldSpace) continue;
        for (uint32_t n = pass.endNode; n-- > pass.firstNode;) {
            const Node& node = nodes_[n];
            Button* b = node.button;
            if (!b || !b->pressedByBackKey || b->gameObject().isDestroying() || !b->isActiveAndEnabled()) continue;
            if (!b->interactable || !node.interactable) continue;
            b->click();
            return true;
        }
    }
    return false;
}

void Ui::moveFocus(uint32_t from, Vec2 direction) {
    const Bounds origin = boundsOf(nodes_[from].toSpace, nodes_[from].rect);
    float best = std::numeric_limits<float>::max();
    Button* next = nullptr;
    for (const Pass& pass : passes_) {
        if (pass.worldSpace) continue;
        for (uint32_t n = pass.firstNode; n < pass.endNode; ++n) {
            if (n == from || !isFocusCandidate(nodes_[n])) continue;
            const float score = moveScore(origin, boundsOf(nodes_[n].toSpace, nodes_[n].rect), direction);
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
