#include "core/ui/ui_system.hpp"

#include "core/store/settings_store.hpp"

#include "core/objects/assets.hpp"
#include "core/objects/game_object.hpp"
#include "core/input/input.hpp"
#include "core/render/render_components.hpp"
#include "core/render/renderer.hpp"
#include "core/ui/text.hpp"
#include "core/ui/ui_button.hpp"
#include "core/ui/ui_canvas.hpp"
#include "core/ui/ui_graphic.hpp"
#include "core/ui/ui_rect_transform.hpp"
#include "core/objects/world.hpp"

#include <algorithm>

namespace core {

Ui::Ui(World& world) : world_(world) {}

Ui::~Ui() = default;

Vec2 Ui::screenSize() const { return spriteBatch(world_).screenSize(); }

CanvasFrame Ui::frameOf(const Canvas& canvas) const {
    return fitCanvas(screenSize(), canvas.referenceResolution, canvas.matchWidthOrHeight,
                     canvas.followsInterfaceSize ? uiScale : 1, canvas.ignoresSafeArea ? ScreenInsets{} : safeArea);
}

float Ui::scaleFactor(const Canvas& canvas) const { return frameOf(canvas).toWindow.linear[0][0]; }

FontAtlas& Ui::font() {
    if (!font_) {
        font_ = std::make_unique<FontAtlas>(world_.log());
        font_->load(world_.assets().path(kFontFile));
        font_->load(world_.assets().path(kPlainFontFile), FontFace::Plain);
    }
    return *font_;
}

// ---- Layout -----------------------------------------------------------------

bool Ui::isRoot(const Canvas& canvas) const {
    // A canvas below another is reached when the outer one is visited; taking it as a root too
    // would list its graphics twice.
    for (const Transform* t = canvas.transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

Ui::Role Ui::roleOf(const Component& component) {
    const uint32_t index = component.classInfo().index;
    if (index >= roles_.size()) roles_.resize(index + 1, Role::Unknown);
    Role& role = roles_[index];
    if (role != Role::Unknown) return role;
    const Component* c = &component;
    role = dynamic_cast<const Canvas*>(c)          ? Role::Canvas
           : dynamic_cast<const RectTransform*>(c) ? Role::RectTransform
           : dynamic_cast<const CanvasGroup*>(c)   ? Role::CanvasGroup
           : dynamic_cast<const Button*>(c)        ? Role::Button
           : dynamic_cast<const Graphic*>(c)       ? Role::Graphic
                                                   : Role::Other;
    return role;
}

void Ui::add(Canvas& canvas) { canvases_.add(canvas); }
void Ui::remove(Canvas& canvas) { canvases_.remove(canvas); }
void Ui::add(TextMesh& text) { textMeshes_.add(text); }
void Ui::remove(TextMesh& text) { textMeshes_.remove(text); }

void Ui::collect(const Mat4* viewProjection) {
    nodes_.clear();
    items_.clear();
    passes_.clear();
    for (Canvas* canvas : canvases_.items()) {
        if (!isRoot(*canvas)) continue;
        Pass pass;
        pass.canvas = canvas;
        pass.worldSpace = canvas->renderMode == RenderMode::WorldSpace;
        Node root;
        if (pass.worldSpace) {
            if (!viewProjection) continue;
            const auto* rt = canvas->gameObject().GetComponent<RectTransform>();
            const Vec2 size = rt ? rt->sizeDelta : Vec2(100);
            const Vec2 pivot = rt ? rt->pivot : Vec2(0.5f);
            root.rect = {-pivot * size, (Vec2(1) - pivot) * size};
            pass.planeToWorld = canvas->transform().localToWorldMatrix();
            pass.depth = (*viewProjection * pass.planeToWorld * Vec4(0, 0, 0, 1)).w;
        } else {
            const CanvasFrame frame = frameOf(*canvas);
            root.toSpace = frame.toWindow;
            root.rect = frame.rect;
        }
        pass.firstItem = static_cast<uint32_t>(items_.size());
        pass.firstNode = static_cast<uint32_t>(nodes_.size());
        visit(canvas->gameObject(), root, kNoNode, true);
        pass.endItem = static_cast<uint32_t>(items_.size());
        pass.endNode = static_cast<uint32_t>(nodes_.size());
        passes_.push_back(pass);
    }
    // Scene UI first, far to near; then the screen canvases by sorting order,
    // equal orders in the order they were enabled.
    std::stable_sort(passes_.begin(), passes_.end(), [](const Pass& a, const Pass& b) {
        if (a.worldSpace != b.worldSpace) return a.worldSpace;
        if (a.worldSpace) return a.depth > b.depth;
        return a.canvas->sortingOrder < b.canvas->sortingOrder;
    });
}

void Ui::visit(GameObject& object, const Node& parent, uint32_t parentIndex, bool isRoot) {
    if (!object.activeInHierarchy()) return;
    Node node = parent;
    node.object = &object;
    node.parent = parentIndex;
    node.button = nullptr;
    node.tinted = nullptr;
    const uint32_t index = static_cast<uint32_t>(nodes_.size());
    const size_t firstItem = items_.size();
    const RectTransform* rt = nullptr;
    const CanvasGroup* group = nullptr;
    for (const auto& owned : object.components()) {
        Component* c = owned.get();
        const Role role = roleOf(*c);
        if (role == Role::Other) continue;
        if (role == Role::Canvas && !isRoot && !c->enabled()) {
            items_.resize(firstItem);  // a switched-off canvas hides its whole subtree
            return;
        }
        if (role == Role::RectTransform && !rt) rt = static_cast<const RectTransform*>(c);
        if (!c->isActiveAndEnabled()) continue;
        if (role == Role::CanvasGroup && !group) group = static_cast<const CanvasGroup*>(c);
        else if (role == Role::Button && !node.button) node.button = static_cast<Button*>(c);
        else if (role == Role::Graphic) {
            auto* graphic = static_cast<Graphic*>(c);
            items_.push_back({graphic, index});
            if (!node.tinted) node.tinted = graphic;
        }
    }
    if (!isRoot && rt) {
        const Transform& t = object.transform;
        const Placement p =
            place(rt->anchoring(), parent.rect, Vec2(t.localPosition()), t.localRotation(), Vec2(t.localScale()));
        node.toSpace = parent.toSpace * p.toParent;
        node.rect = p.rect;
    }
    if (group) {
        node.alpha *= clamp01(group->alpha);
        node.interactable = node.interactable && group->interactable;
        node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
    }
    nodes_.push_back(node);
    for (Transform* child : object.transform.children()) visit(child->gameObject(), node, index, false);
}

// Lays everything out anew, so node indices taken before the call no longer hold.
std::optional<std::array<Vec2, 4>> Ui::screenCorners(const GameObject& element) {
    collect(nullptr);
    for (const Node& n : nodes_)
        if (n.object == &element) return corners(n.toSpace, n.rect);
    return std::nullopt;
}

// ---- Pointer ----------------------------------------------------------------

std::optional<uint32_t> Ui::hitNode(Vec2 point) const {
    // Runs against the drawing order, so the first match is the topmost. Alpha plays no part: a
    // fully faded target still takes the pointer unless a group stops it from blocking.
    for (size_t p = passes_.size(); p-- > 0;) {
        const Pass& pass = passes_[p];
        if (pass.worldSpace) continue;
        for (uint32_t k = pass.endItem; k-- > pass.firstItem;) {
            const Item& item = items_[k];
            const Node& n = nodes_[item.node];
            if (!item.graphic->raycastTarget || !n.blocksRaycasts) continue;
            // An element scaled to 0 on an axis has no inverse map and no area to hit.
            if (std::abs(glm::determinant(n.toSpace.linear)) < 1e-12f) continue;
            // Taking the point back into the element's own space keeps the test a plain box check
            // for rotated elements too.
            if (n.rect.contains(n.toSpace.inverse().apply(point))) return item.node;
        }
    }
    return std::nullopt;
}

GameObject* Ui::raycast(Vec2 point) {
    collect(nullptr);
    const auto hit = hitNode(point);
    return hit ? nodes_[*hit].object : nullptr;
}

// Lists the hit object first and the root canvas last, as Refs because handlers may destroy
// objects on the way.
void Ui::chainOf(uint32_t node, std::vector<Ref<GameObject>>& chain) const {
    chain.clear();
    for (uint32_t n = node; n != kNoNode; n = nodes_[n].parent) chain.emplace_back(nodes_[n].object);
}

// A press on a label finds the button on its parent. If that button or a group around it isn't
// interactable, the search ends with null and buttons further up don't get the press.
Button* Ui::buttonOf(uint32_t node) const {
    // The nearest button up the chain takes the press, even a switched-off one.
    for (uint32_t n = node; n != kNoNode; n = nodes_[n].parent)
        if (Button* b = nodes_[n].button) return b->interactable && nodes_[n].interactable ? b : nullptr;
    return nullptr;
}

// The event climbs from the hit object to the root, and a handler has no means here to stop it.
void Ui::send(const std::vector<Ref<GameObject>>& chain, const PointerEvent& event, bool down) {
    for (const Ref<GameObject>& ref : chain) {
        // Index loop with a fresh look each time: a handler may add, remove or destroy.
        for (size_t i = 0;; ++i) {
            GameObject* object = ref.get();
            if (!object || i >= object->components().size()) break;
            Component* c = object->components()[i].get();
            if (!c->isActiveAndEnabled()) continue;
            if (down) c->OnPointerDown(event);
            else c->OnPointerUp(event);
        }
    }
}

// The pressed state is set before the handlers run, since they may change the tree that the nodes
// point into. A miss clears the press but leaves the focus where it was.
void Ui::pointerDown(Vec2 point) {
    collect(nullptr);
    pressedChain_.clear();
    pressedButton_ = nullptr;
    const auto hit = hitNode(point);
    if (!hit) return;
    chainOf(*hit, pressedChain_);
    pressedButton_ = buttonOf(*hit);
    hoveredButton_ = pressedButton_;
    if (pressedButton_) focused_ = pressedButton_;
    send(pressedChain_, PointerEvent{point, 0}, true);
}

void Ui::pointerUp(Vec2 point) {
    // The release goes to what took the press, wherever the pointer is now, so
    // a held control always hears it let go.
    const std::vector<Ref<GameObject>> chain = std::move(pressedChain_);
    // A moved-from vector has unspecified content, so it is emptied explicitly.
    pressedChain_.clear();
    const Ref<Button> pressed = pressedButton_;
    pressedButton_ = nullptr;
    send(chain, PointerEvent{point, 0}, false);
    if (!pressed) return;
    // The release handlers may have moved or removed elements, so the old node list can't be used
    // for the click test.
    collect(nullptr);
    const auto hit = hitNode(point);
    // A click needs the release over the button that took the press; sliding off before letting go
    // cancels it.
    if (hit && buttonOf(*hit) == pressed.get()) pressed->click();
}

void Ui::hover(Vec2 point) {
    collect(nullptr);
    const auto hit = hitNode(point);
    hoveredButton_ = hit ? buttonOf(*hit) : nullptr;
}

void Ui::afterInput() {
    // Events are taken in order, so a press and a release within one frame still make a click.
    for (const InputEvent& e : world_.input.events()) {
        switch (e.type) {
            case InputEvent::Type::PointerDown: pointerDown(e.position); break;
            case InputEvent::Type::PointerUp: pointerUp(e.position); break;
            case InputEvent::Type::PointerMove: hover(e.position); break;
            default: break;
        }
    }
    navigate();
}

// ---- Drawing ----------------------------------------------------------------

Color Ui::buttonTint(const Button& button, bool interactable) const {
    // The first match wins: disabled beats pressed, and pressed beats highlighted. `interactable`
    // carries the groups' state, the button's own flag is checked beside it.
    if (!interactable || !button.interactable) return button.disabledColor;
    if (pressedButton_ == &button) return button.pressedColor;
    if (hoveredButton_ == &button || focused_ == &button) return button.highlightedColor;
    return button.normalColor;
}

void Ui::ensureAtlasTexture() {
    // kWhiteTexture doubles as the mark that no atlas texture has been made yet.
    if (atlasTexture_ != kWhiteTexture) return;
    atlasTexture_ = spriteBatch(world_).createTexture(font().picture());
    uploadedVersion_ = font().version();
}

void Ui::syncAtlas() {
    // Uploads when the atlas has changed since the last upload; before the texture exists there is
    // nothing to update.
    if (!font_ || atlasTexture_ == kWhiteTexture || font_->version() == uploadedVersion_) return;
    spriteBatch(world_).updateTexture(atlasTexture_, font_->picture());
    uploadedVersion_ = font_->version();
}

UiPainter& Ui::guiPainter() {
    ensureAtlasTexture();
    painter_.setTarget(spriteBatch(world_), &font(), atlasTexture_);
    // Scale 1 makes a unit one pixel, but y still runs up from the bottom of the window.
    painter_.setSpace(canvasToWindow(1, screenSize().y));
    return painter_;
}

void Ui::drawPass(const Pass& pass, const Camera* camera) {
    if (pass.worldSpace && !camera) return;
    SpriteBatch& batch = spriteBatch(world_);
    WorldSprites* scene = pass.worldSpace ? &world_.system<RenderSystem>().worldSprites(*camera) : nullptr;
    if (!scene) batch.begin(pass.canvas->sortingOrder);
    for (uint32_t k = pass.firstItem; k < pass.endItem; ++k) {
        const Item& item = items_[k];
        const Node& n = nodes_[item.node];
        if (scene) painter_.setSpace(n.toSpace, pass.planeToWorld, camera->viewProjectionMatrix(), *scene);
        else painter_.setSpace(n.toSpace);
        Color tint{1, 1, 1, n.alpha};
        if (n.button && n.tinted == item.graphic) tint = tinted(tint, buttonTint(*n.button, n.interactable));
        item.graphic->paint(painter_, n.rect, tint);
    }
    if (scene) return;
    if (focusedNode_ && *focusedNode_ >= pass.firstNode && *focusedNode_ < pass.endNode) drawFocus(nodes_[*focusedNode_]);
    batch.end();
}

void Ui::drawTextMeshes(const Camera& main) {
    RenderSystem& render = world_.system<RenderSystem>();
    for (TextMesh* t : textMeshes_.items()) {
        const Camera* own = t->camera.get();
        const Camera& camera = own && own->isActiveAndEnabled() ? *own : main;
        painter_.setSpace(Affine2{}, t->transform().localToWorldMatrix(), camera.viewProjectionMatrix(),
                          render.worldSprites(camera));
        painter_.text(t->text, {t->characterSize * 10, t->anchor, false, 1}, Box{}, t->color, t->layout_);
    }
}

void Ui::render() {
    activityIndicator.advance(world_.time.unscaledDeltaTime);
    const SettingsStore& store = world_.store();
    unsavedNotice.advance(world_.time.unscaledDeltaTime, store.hasUnsavedChanges(), !store.reachesFile(),
                          store.trouble());
    saveNotices.advance(world_.time.unscaledDeltaTime, store.notices(), !world_.activeScene().name.empty());
    addressNotice.advance(world_.time.unscaledDeltaTime);
    if (!world_.system<RenderSystem>().drawing()) return;
    const bool notices = unsavedNotice.visible() || saveNotices.visible() || addressNotice.visible();
    if (canvases_.empty() && textMeshes_.empty() && !activityIndicator.visible() && !notices) return;
    ensureAtlasTexture();
    SpriteBatch& batch = spriteBatch(world_);
    painter_.setTarget(batch, &font(), atlasTexture_);

    const Camera* camera = Camera::main(world_);
    const Mat4 viewProjection = camera ? camera->viewProjectionMatrix() : Mat4(1.0f);
    collect(camera ? &viewProjection : nullptr);
    focusedNode_ = refreshFocus();
    for (const Pass& pass : passes_) drawPass(pass, camera);
    if (camera && !textMeshes_.empty()) drawTextMeshes(*camera);
    if (activityIndicator.visible()) {
        batch.begin(kIndicatorLayer);
        activityIndicator.paint(painter_, batch.screenSize(),
                                canvasScale(batch.screenSize(), kReferenceResolution, 0.5f));
        batch.end();
    }
    if (notices) {
        const float scale = canvasScale(batch.screenSize(), kReferenceResolution, 0.5f);
        batch.begin(kIndicatorLayer);
        unsavedNotice.paint(painter_, batch.screenSize(), scale);
        saveNotices.paint(painter_, batch.screenSize(), scale);
        addressNotice.paint(painter_, batch.screenSize(), scale);
        batch.end();
    }
    syncAtlas();
}

}  // namespace core
