#pragma once
// The UI engine system: lays the canvases out, hands this frame's pointer
// presses to the topmost raycast target, and draws every canvas, 3D text and
// the activity indicator and the unsaved-progress notice into the sprite batch. Layout and hit-testing need
// no GL, so headless runs press buttons exactly as a window does.
#include "core/objects/engine_system.hpp"
#include "core/objects/object.hpp"
#include "core/objects/registry.hpp"
#include "core/ui/ui_activity_indicator.hpp"
#include "core/ui/ui_font.hpp"
#include "core/ui/ui_layout.hpp"
#include "core/ui/ui_painter.hpp"
#include "core/ui/ui_address_notice.hpp"
#include "core/ui/ui_save_notices.hpp"
#include "core/ui/ui_unsaved_notice.hpp"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace core {

class Button;
class Camera;
class Canvas;
class GameObject;
class Graphic;
class TextMesh;
class World;
struct PointerEvent;

// Sprite-batch layers: the screen canvases' is their sorting order, OnGUI
// goes over them, the indicator over all. UI in the scene is drawn in the 3D
// passes, under every layer.
inline constexpr int kGuiLayer = 1'000'000;
inline constexpr int kIndicatorLayer = kGuiLayer + 1;

class Ui final : public EngineSystem {
public:
    explicit Ui(World& world);
    ~Ui() override;

    // ---- Registry, kept by the components' OnEnable/OnDisable.
    void add(Canvas& canvas);
    void remove(Canvas& canvas);
    void add(TextMesh& text);
    void remove(TextMesh& text);

    // The object of the topmost raycast target of the screen-space canvases
    // under a window pixel; null when the pointer is over no UI.
    GameObject* raycast(Vec2 windowPoint);
    // An element's corners in window pixels (top-left, top-right,
    // bottom-right, bottom-left); empty unless it is on a shown screen-space canvas.
    std::optional<std::array<Vec2, 4>> screenCorners(const GameObject& element);
    // The button that the arrow keys or the gamepad's pad move between the
    // shown buttons and Enter or A presses; the first shown button until one
    // is chosen. Null when no navigable button is shown.
    Button* focusedButton();
    Color focusColor{0.95f, 0.76f, 0.31f, 1};

    // Canvas units to window pixels on the current screen.
    float scaleFactor(const Canvas& canvas) const;
    // The player's option: the screen canvases that follow it are drawn this
    // much larger than fitted.
    float uiScale = 1;
    // Window pixels the screen canvases leave free at the top and bottom (a
    // showing banner's strip); canvases that ignore the safe area do not.
    ScreenInsets safeArea;

    // The glyph atlas, made (and the bundled font read) on first use.
    FontAtlas& font();
    // For OnGUI drawing: a painter on the world's batch in window pixels; call
    // syncAtlas() afterwards so new glyphs reach the texture.
    UiPainter& guiPainter();
    void syncAtlas();

    ActivityIndicator activityIndicator;
    UnsavedNotice unsavedNotice;
    SaveNotices saveNotices;
    AddressNotice addressNotice;

    void afterInput() override;
    void render() override;
    // A spinner started for a load is over once the next scene is here.
    void sceneLoaded(const SceneSettings&) override { activityIndicator.hide(); }

private:
    static constexpr uint32_t kNoNode = UINT32_MAX;
    CanvasFrame frameOf(const Canvas& canvas) const;

    struct Node {
        GameObject* object = nullptr;
        uint32_t parent = kNoNode;
        Affine2 toSpace;  // own space to window pixels, or to the world canvas's plane
        Box rect;
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
        Button* button = nullptr;
        Graphic* tinted = nullptr;  // the graphic the button tints
    };
    struct Item {
        Graphic* graphic = nullptr;
        uint32_t node = 0;
    };
    struct Pass {
        Canvas* canvas = nullptr;
        bool worldSpace = false;
        Mat4 planeToWorld{1.0f};
        float depth = 0;
        uint32_t firstItem = 0, endItem = 0;
        uint32_t firstNode = 0, endNode = 0;
    };

    // What a component class is to the walk; found with casts the first time
    // a class is met, then read by the class's index.
    enum class Role : uint8_t { Unknown, Other, Canvas, RectTransform, CanvasGroup, Button, Graphic };
    Role roleOf(const Component& component);

    Vec2 screenSize() const;
    void collect(const Mat4* viewProjection);
    bool isRoot(const Canvas& canvas) const;
    void visit(GameObject& object, const Node& parent, uint32_t parentIndex, bool isRoot);
    std::optional<uint32_t> hitNode(Vec2 point) const;
    void chainOf(uint32_t node, std::vector<Ref<GameObject>>& chain) const;
    Button* buttonOf(uint32_t node) const;
    void pointerDown(Vec2 point);
    void pointerUp(Vec2 point);
    void hover(Vec2 point);
    void send(const std::vector<Ref<GameObject>>& chain, const PointerEvent& event, bool down);
    // Keyboard and gamepad focus (ui_focus.cpp).
    bool isFocusCandidate(const Node& node) const;
    std::optional<uint32_t> refreshFocus();
    void navigate();
    void moveFocus(uint32_t from, Vec2 direction);
    bool pressBackButton();
    void drawFocus(const Node& node);
    Color buttonTint(const Button& button, bool interactable) const;
    void ensureAtlasTexture();
    void drawPass(const Pass& pass, const Camera* camera);
    void drawTextMeshes(const Camera& camera);

    World& world_;
    std::vector<Role> roles_;  // by ClassInfo::index
    Registry<Canvas> canvases_;
    Registry<TextMesh> textMeshes_;
    std::unique_ptr<FontAtlas> font_;
    TextureId atlasTexture_ = kWhiteTexture;
    uint64_t uploadedVersion_ = 0;
    UiPainter painter_;

    std::vector<Node> nodes_;
    std::vector<Item> items_;
    std::vector<Pass> passes_;

    Ref<Button> pressedButton_;
    Ref<Button> hoveredButton_;
    Ref<Button> focused_;
    std::optional<uint32_t> focusedNode_;  // in nodes_, after the last collect
    std::vector<Ref<GameObject>> pressedChain_;
};

}  // namespace core
