#include "support/test_world.hpp"

#include "core/objects/assets.hpp"
#include "core/objects/game_object.hpp"
#include "core/input/input.hpp"
#include "core/objects/reflection.hpp"
#include "core/render/render_components.hpp"
#include "core/render/renderer.hpp"
#include "core/render/sprite_batch.hpp"
#include "core/ui/text.hpp"
#include "core/ui/ui_button.hpp"
#include "core/ui/ui_canvas.hpp"
#include "core/ui/ui_font.hpp"
#include "core/ui/ui_gui.hpp"
#include "core/ui/ui_image.hpp"
#include "core/ui/ui_painter.hpp"
#include "core/ui/ui_rect_transform.hpp"
#include "core/ui/ui_system.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using core::Vec2;

// Handlers a button can call, recording what reached them.
class UiClickProbe : public core::Behaviour {
public:
    std::vector<std::string> names;
    std::vector<int> numbers;
    int plainCalls = 0;
    void OnButtonClick(std::string name) { names.push_back(std::move(name)); }
    void Fire(int n) { numbers.push_back(n); }
    void Ping() { ++plainCalls; }

    // The three handlers differ in parameter: the string one receives the button's name, the int
    // one the button's fixed argument, and the last one nothing. Buttons look them up by these
    // strings.
    static void describe(core::Describe<UiClickProbe>& d) {
        d.method("OnButtonClick", &UiClickProbe::OnButtonClick)
            .method("Fire", &UiClickProbe::Fire)
            .method("Ping", &UiClickProbe::Ping);
    }
};
DM_REGISTER_COMPONENT(UiClickProbe);

// Records press and release in order. These are virtual overrides, so no method has to be
// described by name for them to be called.
class UiPointerProbe : public core::Behaviour {
public:
    std::vector<std::string> events;
    void OnPointerDown(const core::PointerEvent&) override { events.push_back("down"); }
    void OnPointerUp(const core::PointerEvent&) override { events.push_back("up"); }
    static void describe(core::Describe<UiPointerProbe>&) {}
};

class UiGuiProbe : public core::Behaviour {
public:
    void OnGUI() override {
        core::gui::box(world(), {10, 10, 200, 40});
        core::gui::label(world(), {10, 10, 200, 40}, "FPS 60");
    }
};

// Allows a thousandth of a unit, since scaled and rotated positions carry float rounding.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// A headless world whose screen is the reference resolution times `scale`,
// so canvas units are `scale` window pixels.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override { setScreen(core::kReferenceResolution); }

    void setScreen(Vec2 size) { core::spriteBatch(*world).setScreenSize(size); }
    core::Ui& ui() { return world->system<core::Ui>(); }

    core::GameObject* canvas(const std::string& name, int sortingOrder = 0) {
        auto* go = world->createObject(name);
        go->AddComponent<core::Canvas>()->sortingOrder = sortingOrder;
        return go;
    }

    // Both anchors are set to the same point, so the size passed in is the element's full size. A
    // test that wants stretching moves the anchors apart afterwards, and the size then becomes a
    // difference from the anchored area.
    core::GameObject* element(const std::string& name, core::GameObject* parent, Vec2 anchoredPosition,
                              Vec2 size, Vec2 anchor = Vec2(0.5f), Vec2 pivot = Vec2(0.5f)) {
        auto* go = world->createObject(name, &parent->transform);
        auto* rt = go->AddComponent<core::RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->pivot = pivot;
        rt->anchoredPosition = anchoredPosition;
        rt->sizeDelta = size;
        return go;
    }

    core::GameObject* image(const std::string& name, core::GameObject* parent, Vec2 pos, Vec2 size) {
        auto* go = element(name, parent, pos, size);
        go->AddComponent<core::Image>();
        return go;
    }

    // The window pixel at a point given in canvas units of a scale-1 screen.
    static Vec2 window(Vec2 canvasPoint) { return {canvasPoint.x, core::kReferenceResolution.y - canvasPoint.y}; }
    static Vec2 centre() { return window(core::kReferenceResolution * 0.5f); }

    // Only right while the screen has the reference size, because window() flips y with the
    // reference height and applies no scale.
    core::GameObject* hitAt(Vec2 canvasPoint) { return ui().raycast(window(canvasPoint)); }

    // Takes window pixels, not canvas units. The press lands on the coming frame and the release
    // on the next, and the two steps run both, so the click is settled on return.
    void tap(Vec2 down, Vec2 up) {
        const int64_t frame = world->time.frameCount + 1;
        if (down == up) {
            input.tap(frame, down, frame + 1);
        } else {
            // A release elsewhere needs two separate events, because the one-call tap has a single
            // position for both.
            input.add({frame, core::InputEvent::Type::PointerDown, core::Key::None, down});
            input.add({frame + 1, core::InputEvent::Type::PointerUp, core::Key::None, up});
        }
        world->stepFrames(2);
    }

    testing_support::TestWorld world;
    core::ScriptedInput input;
    // The world outlives the scripted input, which is declared later and destroyed first, so the
    // pointer is cleared while both exist.
    void TearDown() override { world->input.setSource(nullptr); }
    // Called by the tests that send taps; those that only raycast or measure never need an input
    // source.
    void useScriptedInput() { world->input.setSource(&input); }
};

// ---- Layout -------------------------------------------------------------------

struct ScaleCase {
    Vec2 screen;
    // 0 follows the width ratio, 1 the height ratio, and values between blend the two.
    float match;
    float expected;
};

TEST(CanvasScale, FitsTheReferenceByWidthHeightOrBetween) {
    // The blend is geometric, not a plain average. At 1136x640 the ratios are 1.775 and about
    // 0.563; halfway between them gives exactly 1, where an average would give about 1.17. An
    // empty screen yields 1 and not 0, so later divisions by the scale stay finite.
    const ScaleCase cases[] = {
        {{640, 1136}, 0.5f, 1},           {{1280, 2272}, 0, 2},        {{576, 1024}, 0, 0.9f},
        {{576, 1024}, 1, 1024.0f / 1136}, {{1136, 640}, 0, 1136.0f / 640}, {{1136, 640}, 1, 640.0f / 1136},
        {{1136, 640}, 0.5f, 1},           {{0, 0}, 0.5f, 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(core::canvasScale(c.screen, core::kReferenceResolution, c.match), c.expected, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

struct PlaceCase {
    const char* what;
    core::Anchoring anchoring;
    Vec2 min, max;  // in the parent
};

TEST(RectLayout, AnchorsPivotAndSizeInTheParent) {
    const core::Box parent{{0, 0}, {640, 1136}};
    // Anchoring lists the lower anchor, upper anchor, pivot, position and size. For the top-left
    // case the anchor is (0, 1136); adding (20, -20) puts the pivot at (20, 1116), and 200x60
    // hangs down from there to y 1056. With stretched anchors the size is added to the parent's:
    // 640 - 40 = 600 wide, centred, so x runs from 20 to 620.
    const PlaceCase cases[] = {
        {"centred default", {}, {270, 518}, {370, 618}},
        {"top-left corner", {{0, 1}, {0, 1}, {0, 1}, {20, -20}, {200, 60}}, {20, 1056}, {220, 1116}},
        {"bottom-right corner", {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 50}}, {580, 10}, {630, 60}},
        {"stretched with margins", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}}, {20, 20}, {620, 1116}},
        {"top strip", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 100}}, {0, 1026}, {640, 1126}},
    };
    for (const auto& c : cases) {
        const core::Placement p = core::place(c.anchoring, parent);
        SCOPED_TRACE(c.what);
        // The placed rect is in the element's own space, with the pivot at its origin, so it has
        // to go through toParent before it can be compared with parent coordinates.
        expectNear(p.toParent.apply(p.rect.min), c.min);
        expectNear(p.toParent.apply(p.rect.max), c.max);
    }
}

TEST(RectLayout, TransformOffsetsScalesAndTurnsAboutThePivot) {
    const core::Box parent{{0, 0}, {200, 200}};
    // The pivot is the element's lower-left corner and sits on the parent's centre, (100, 100). An
    // offset of (-30, 5) moves it to (70, 105). Doubling sends the far corner (20, 10) to (140,
    // 120). A quarter turn swings the point (20, 0) up to (100, 120).
    const core::Anchoring a{{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {20, 10}};
    const core::Placement moved = core::place(a, parent, {-30, 5});
    expectNear(moved.toParent.apply(moved.rect.min), {70, 105});
    const core::Placement doubled = core::place(a, parent, {0, 0}, core::identityQuat(), {2, 2});
    expectNear(doubled.toParent.apply(doubled.rect.max), {140, 120});
    const core::Placement turned = core::place(a, parent, {0, 0}, core::euler(0, 0, 90));
    expectNear(turned.toParent.apply({20, 0}), {100, 120});
}

TEST_F(UiTest, NestedElementsLandOnWindowPixelsAtEveryScreenSize) {
    auto* root = canvas("Canvas");
    auto* panel = element("Panel", root, {20, -20}, {200, 60}, {0, 1}, {0, 1});
    // The negative size leaves a margin of 10 on all four sides once the anchors are stretched
    // over the panel below, which is why the fill starts at (30, 30) when the panel starts at (20,
    // 20).
    auto* fill = element("Fill", panel, {0, 0}, {-20, -20});
    fill->GetComponent<core::RectTransform>()->anchorMin = {0, 0};
    fill->GetComponent<core::RectTransform>()->anchorMax = {1, 1};

    struct Case {
        Vec2 screen;
        Vec2 panelTopLeft, panelBottomRight, fillTopLeft;
    };
    // Landscape: the portrait layout sits in a centred column of its own
    // aspect, scaled to the height; the world fills the sides.
    const float s = 640.0f / 1136.0f, column = (1136 - 640 * s) / 2;
    const Case cases[] = {
        {{640, 1136}, {20, 20}, {220, 80}, {30, 30}},
        {{1280, 2272}, {40, 40}, {440, 160}, {60, 60}},
        {{1136, 640}, {column + 20 * s, 20 * s}, {column + 220 * s, 80 * s}, {column + 30 * s, 30 * s}},
    };
    for (const auto& c : cases) {
        // No step follows the resize: the corners asked for next must already reflect the new
        // screen.
        setScreen(c.screen);
        SCOPED_TRACE(c.screen.x);
        const auto panelCorners = ui().screenCorners(*panel);
        const auto fillCorners = ui().screenCorners(*fill);
        ASSERT_TRUE(panelCorners && fillCorners);
        // Corner 0 is the top left and corner 2 the bottom right, in window pixels with y pointing
        // down.
        expectNear((*panelCorners)[0], c.panelTopLeft);
        expectNear((*panelCorners)[2], c.panelBottomRight);
        expectNear((*fillCorners)[0], c.fillTopLeft);
    }
    root->GetComponent<core::Canvas>()->setEnabled(false);
    EXPECT_FALSE(ui().screenCorners(*panel)) << "a switched-off canvas lays nothing out";
}

// ---- Hit-testing ----------------------------------------------------------------

// A landscape window: the sides belong to the world, the column to the canvas,
// and the player's interface size grows the column's content about its place.
TEST_F(UiTest, ALandscapeWindowKeepsTheSidesForTheWorld) {
    auto* root = canvas("Canvas");
    auto* full = image("Full", root, {0, 0}, {0, 0});
    full->GetComponent<core::RectTransform>()->anchorMin = {0, 0};
    full->GetComponent<core::RectTransform>()->anchorMax = {1, 1};
    setScreen({1920, 1080});
    // The reference aspect at full height: 1080 * 640 / 1136 is about 608.5 pixels, leaving about
    // 655.8 on either side. The probes sit 2 pixels inside or outside those edges, to pin the
    // border without depending on rounding.
    const float columnWidth = 1080.0f * 640 / 1136;
    const float left = (1920 - columnWidth) / 2;
    EXPECT_EQ(ui().raycast({left - 2, 540}), nullptr);
    EXPECT_EQ(ui().raycast({left + columnWidth + 2, 540}), nullptr);
    EXPECT_EQ(ui().raycast({left + 2, 540}), full);
    EXPECT_EQ(ui().raycast({960, 1078}), full);

    // A larger interface size must not widen the column. The image is anchored to the column's
    // edges with no size of its own, so its corners stay where they were.
    ui().uiScale = 1.5f;
    const auto corners = ui().screenCorners(*full);
    ASSERT_TRUE(corners);
    expectNear((*corners)[0], {left, 0});
    expectNear((*corners)[2], {left + columnWidth, 1080});
}

// A banner's strip along the bottom: the canvases lay out above it, the one
// that ignores the safe area still reaches the window's edge; the interface
// size grows only the canvases that follow it.
TEST_F(UiTest, CanvasesLayOutInsideTheSafeAreaAndOnlyFollowersGrowWithTheInterfaceSize) {
    struct Case {
        const char* what;
        bool ignoresSafeArea, followsInterfaceSize;
        float bottom, height;  // of a 100-unit square sitting on the canvas's bottom edge, in pixels
    };
    const Case cases[] = {
        {"laid out above the strip", false, false, 1136 - 80, 100 * (1136 - 80 - 20) / 1136.0f},
        {"over the whole window", true, false, 1136, 100},
        {"a follower, grown and above the strip", false, true, 1136 - 80, 150 * (1136 - 80 - 20) / 1136.0f},
    };
    ui().uiScale = 1.5f;
    ui().safeArea = {20, 80};
    for (const Case& c : cases) {
        auto* root = canvas(c.what);
        root->GetComponent<core::Canvas>()->ignoresSafeArea = c.ignoresSafeArea;
        root->GetComponent<core::Canvas>()->followsInterfaceSize = c.followsInterfaceSize;
        auto* square = element("Square", root, {0, 0}, {100, 100}, {0.5f, 0}, {0.5f, 0});
        const auto corners = ui().screenCorners(*square);
        ASSERT_TRUE(corners) << c.what;
        EXPECT_NEAR((*corners)[2].y, c.bottom, 0.01f) << c.what;
        EXPECT_NEAR((*corners)[2].y - (*corners)[0].y, c.height, 0.01f) << c.what;
        world->Destroy(root);
        world->step();
    }
}

TEST_F(UiTest, AOneByOneOrEmptyWindowStillLaysOutAndHitsNothingWrong) {
    auto* root = canvas("Canvas");
    auto* button = image("Button", root, {0, 0}, {100, 100});
    // Degenerate sizes push the scale to an extreme or leave nothing to divide by. The corners
    // must still come out finite, as a NaN would spread into the layout of children and into hit
    // tests.
    for (Vec2 screen : {Vec2(1, 1), Vec2(0, 0), Vec2(1, 900)}) {
        setScreen(screen);
        const auto corners = ui().screenCorners(*button);
        ASSERT_TRUE(corners);
        for (const Vec2& corner : *corners) EXPECT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y));
        // Only has to return; with so small a window, what it hits is not compared.
        ui().raycast({0, 0});
    }
}


TEST_F(UiTest, TopmostRaycastTargetTakesThePointer) {
    auto* high = canvas("High", 5);  // enabled first, but sorted above
    auto* low = canvas("Low", 0);
    auto* back = image("Back", low, {0, 0}, {300, 300});
    auto* front = image("Front", low, {0, 0}, {100, 100});
    auto* top = image("Top", high, {0, 0}, {40, 40});
    const Vec2 middle = core::kReferenceResolution * 0.5f;

    // The three images share a centre and have half-widths of 20, 50 and 150. Moving 30 to the
    // right leaves Top but stays on Front; moving 100 leaves Front but stays on Back.
    EXPECT_EQ(hitAt(middle), top) << "higher sorting order wins";
    EXPECT_EQ(hitAt(middle + Vec2(30, 0)), front) << "later sibling is on top";
    EXPECT_EQ(hitAt(middle + Vec2(100, 0)), back);
    EXPECT_EQ(hitAt({5, 5}), nullptr);

    high->GetComponent<core::Canvas>()->setEnabled(false);
    EXPECT_EQ(hitAt(middle), front) << "a switched-off canvas is not hit";
    front->SetActive(false);
    EXPECT_EQ(hitAt(middle), back) << "an inactive object is not hit";
    // Shown again first, so that the next check depends on the raycast flag alone.
    front->SetActive(true);
    front->GetComponent<core::Image>()->raycastTarget = false;
    EXPECT_EQ(hitAt(middle), back) << "a graphic that is no raycast target lets the pointer through";
    auto* group = low->AddComponent<core::CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(hitAt(middle), nullptr) << "a group that does not block raycasts hides its whole tree";
    // A disabled group has no say, so the images below it can be hit again.
    group->setEnabled(false);
    EXPECT_EQ(hitAt(middle), back);
}

TEST_F(UiTest, NestedCanvasSwitchedOffHidesItsSubtree) {
    auto* root = canvas("Root");
    auto* back = image("Back", root, {0, 0}, {300, 300});
    // The inner object carries no image of its own, so only Front can be hit through it, and the
    // pointer falls to Back once Front is gone.
    auto* inner = element("Inner", root, {0, 0}, {300, 300});
    auto* innerCanvas = inner->AddComponent<core::Canvas>();
    auto* front = image("Front", inner, {0, 0}, {100, 100});
    EXPECT_EQ(hitAt(core::kReferenceResolution * 0.5f), front);
    // Only the component is switched off. The object and its child stay active, so it is the
    // canvas itself that must hide the subtree.
    innerCanvas->setEnabled(false);
    EXPECT_EQ(hitAt(core::kReferenceResolution * 0.5f), back);
}

// ---- Buttons and pointer handlers -------------------------------------------------

TEST_F(UiTest, TapCallsTheHandlerWithTheButtonsName) {
    useScriptedInput();
    auto* root = canvas("Canvas");
    auto* probe = root->AddComponent<UiClickProbe>();
    // The trailing blank is deliberate: the handler must receive the object's name exactly,
    // untrimmed.
    auto* fire = image("BottomRight ", root, {0, 0}, {100, 100});
    auto* other = image("Other", root, {0, 300}, {100, 100});
    for (auto* go : {fire, other}) {
        auto* b = go->AddComponent<core::Button>();
        b->target = probe;
        b->handler = "OnButtonClick";
    }

    tap(centre(), centre());
    EXPECT_EQ(probe->names, std::vector<std::string>{"BottomRight "});

    // Press on one button, release 300 units higher on the other: neither may record a click.
    tap(centre(), window(core::kReferenceResolution * 0.5f + Vec2(0, 300)));
    EXPECT_EQ(probe->names.size(), 1u) << "released over another button: no click";

    fire->GetComponent<core::Button>()->interactable = false;
    tap(centre(), centre());
    EXPECT_EQ(probe->names.size(), 1u) << "a button that is not interactable does not click";

    // Restored so that the group on the canvas is the only thing left that can stop the click.
    fire->GetComponent<core::Button>()->interactable = true;
    root->AddComponent<core::CanvasGroup>()->interactable = false;
    tap(centre(), centre());
    EXPECT_EQ(probe->names.size(), 1u) << "nor one in a group that is not interactable";
}

TEST_F(UiTest, FixedArgumentsAndPlainHandlers) {
    useScriptedInput();
    auto* root = canvas("Canvas");
    auto* probe = root->AddComponent<UiClickProbe>();
    auto* go = image("Gun", root, {0, 0}, {100, 100});
    auto* b = go->AddComponent<core::Button>();
    b->target = probe;
    b->handler = "Fire";
    // Passed to the handler because Fire takes an int; Ping, tried later on the same button, takes
    // nothing and the argument is left aside.
    b->argument = 3;
    tap(centre(), centre());
    EXPECT_EQ(probe->numbers, std::vector<int>{3});

    b->handler = "NoSuchHandler";  // code re-points the button; it binds again on the next click
    tap(centre(), centre());
    // The message names the button, the target's type and the missing handler, enough to find a
    // wrong entry in scene data.
    EXPECT_TRUE(world.capture->contains("Button \"Gun\": UiClickProbe has no operation \"NoSuchHandler\""));

    b->handler = "Ping";
    tap(centre(), centre());
    EXPECT_EQ(probe->plainCalls, 1);

    // Counted just before the target goes away, so one new log line from the dead target would
    // fail the comparison.
    const size_t logged = world.capture->lines.size();
    world->Destroy(probe);
    world->step();
    tap(centre(), centre());  // the target is gone: the click does nothing, quietly
    EXPECT_EQ(world.capture->lines.size(), logged);
}

TEST_F(UiTest, PointerDownAndUpBubbleToHandlersAndUpGoesToThePressedObject) {
    useScriptedInput();
    auto* root = canvas("Canvas");
    // The panel has no image, so the pointer cannot hit it directly. It hears events only because
    // they climb from the icon inside it.
    auto* panel = element("SteerLeft", root, {0, 0}, {200, 200});
    auto* onPanel = panel->AddComponent<UiPointerProbe>();
    auto* icon = image("Icon", panel, {0, 0}, {50, 50});
    auto* onIcon = icon->AddComponent<UiPointerProbe>();
    auto* onCanvas = root->AddComponent<UiPointerProbe>();

    // The release goes to the objects that took the press, not to what is under the pointer, so a
    // held control cannot stay stuck when the finger slides off.
    tap(centre(), {5, 5});  // slides off everything before letting go
    const std::vector<std::string> both{"down", "up"};
    EXPECT_EQ(onIcon->events, both);
    EXPECT_EQ(onPanel->events, both) << "handlers up the tree hear the press too";
    EXPECT_EQ(onCanvas->events, both);

    // The reverse slide: the release is over the icon, but no object took the press, so there is
    // none to notify.
    tap({5, 5}, centre());
    EXPECT_EQ(onIcon->events, both) << "a press that started on no UI sends nothing";

    onPanel->setEnabled(false);
    tap(centre(), centre());
    EXPECT_EQ(onPanel->events, both) << "a disabled handler hears nothing";
    // Two events from the first tap and two from this one, so disabling the panel's handler did
    // not cut off the icon below it.
    EXPECT_EQ(onIcon->events.size(), 4u);
}

TEST_F(UiTest, ButtonsAndHandlersLoadFromSceneData) {
    useScriptedInput();
    // The button's target is written as an object path, then # and the component type. Pause
    // covers window pixels 20 to 220 across and 20 to 80 down. Label stretches over the whole
    // canvas as a later sibling, yet the tap must still reach Pause.
    const char* scene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 2}],
      "children": [
        {"name": "Hud", "components": [{"type": "UiClickProbe"}]},
        {"name": "Pause", "components": [
          {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
           "anchoredPosition": [20, -20], "sizeDelta": [200, 60]},
          {"type": "Image", "color": "#ff0000", "imageType": "Filled", "fillAmount": 1.5},
          {"type": "Button", "target": "@Canvas/Hud#UiClickProbe", "handler": "OnButtonClick"}]},
        {"name": "Label", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Text", "text": "PAUSE", "fontSize": 40, "alignment": "MiddleLeft", "horizontalOverflow": "Overflow"}]}
      ]}]})";
    std::vector<std::string> errors;
    auto asset = world->assets().parseScene("ui", scene, errors);
    ASSERT_TRUE(asset) << (errors.empty() ? "" : errors.front());
    // Holds the new objects until the world adopts them; roots are plain pointers into this list,
    // so it must not be dropped in between.
    std::vector<std::unique_ptr<core::GameObject>> built;
    std::vector<core::GameObject*> roots;
    ASSERT_TRUE(world->assets().build(*world, asset->roots, asset->file, built, roots, errors))
        << (errors.empty() ? "" : errors.front());
    world->adopt(std::move(built), roots);

    auto* pause = world->Find("Canvas/Pause");
    ASSERT_TRUE(pause);
    EXPECT_FLOAT_EQ(pause->GetComponent<core::Image>()->fillAmount, 1.0f) << "fill amount clamped on load";
    // Inside the Pause button, 10 pixels in from its top-left corner. The click proves that both
    // the path reference and the handler name were bound from the data.
    tap({30, 30}, {30, 30});
    EXPECT_EQ(world->Find("Canvas/Hud")->GetComponent<UiClickProbe>()->names, std::vector<std::string>{"Pause"});
}

// ---- Images ------------------------------------------------------------------------

TEST(UnitInterval, FillAmountStaysWithinZeroAndOne) {
    const std::pair<float, float> cases[] = {{-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {1.7f, 1}};
    for (auto [in, out] : cases) {
        core::Image image;
        image.fillAmount = in;
        EXPECT_FLOAT_EQ(image.fillAmount, out) << in;
    }
    core::Image bar;
    bar.fillAmount = 0.9f;
    // The clamp acts on compound assignment too: 0.9 + 0.3 is held at 1, and taking 0.5 leaves
    // 0.5. Clamping only at the end would give 0.7.
    bar.fillAmount += 0.3f;
    bar.fillAmount -= 0.5f;
    EXPECT_FLOAT_EQ(bar.fillAmount, 0.5f) << "an add past full is capped before the next change";
}

TEST(ImageFill, FilledRectGrowsFromItsOrigin) {
    // A quarter of the width is 50, so growing from the left ends at x 50 and from the right
    // starts at x 150. Vertically a quarter of 40 is 10.
    const core::Box rect{{0, 0}, {200, 40}};
    core::Image image;
    EXPECT_EQ(image.filledRect(rect).max.x, 200) << "simple images ignore the fill";
    image.imageType = core::ImageType::Filled;
    image.fillAmount = 0.25f;
    EXPECT_FLOAT_EQ(image.filledRect(rect).max.x, 50);
    image.fillOrigin = 1;
    EXPECT_FLOAT_EQ(image.filledRect(rect).min.x, 150);
    image.fillMethod = core::FillMethod::Vertical;
    image.fillOrigin = 0;
    EXPECT_FLOAT_EQ(image.filledRect(rect).max.y, 10);
}

// ---- Font and drawing ------------------------------------------------------------

TEST(FontAtlas, GlyphsRasteriseFromTheBundledFont) {
    core::Log log;
    auto capture = std::make_shared<core::CaptureSink>();
    log.addSink(capture);
    core::FontAtlas atlas(log);
    ASSERT_TRUE(atlas.load(DM_ASSET_DIR "/" + std::string(core::kFontFile)));

    const uint64_t before = atlas.version();
    const core::GlyphInfo a = atlas.glyph('A', 32);
    EXPECT_GT(a.width, 0);
    EXPECT_GT(a.height, 10);
    EXPECT_GT(a.advance, 0);
    EXPECT_GT(atlas.version(), before);
    int covered = 0;
    const core::Picture& p = atlas.picture();
    for (int y = a.y; y < a.y + a.height; ++y)
        for (int x = a.x; x < a.x + a.width; ++x) covered += p.pixels[static_cast<size_t>(y) * p.width + x] > 128;
    EXPECT_GT(covered, a.width * a.height / 5) << "the glyph's pixels are in the atlas";

    const size_t count = atlas.glyphCount();
    EXPECT_EQ(atlas.glyph('A', 32).x, a.x);
    EXPECT_EQ(atlas.glyphCount(), count) << "a glyph is rasterised once per size";
    const core::GlyphInfo blank = atlas.glyph(' ', 32);
    EXPECT_EQ(blank.width, 0);
    EXPECT_GT(blank.advance, 0);
    EXPECT_GT(atlas.metrics(32).lineHeight, 20);

    core::FontAtlas missing(log);
    EXPECT_FALSE(missing.load("/nonexistent/font.otf"));
    EXPECT_TRUE(capture->contains("Font: cannot read \"/nonexistent/font.otf\""));
}

// The atlas starts small (a menu's texts fit) and doubles when full; glyphs
// already placed keep their pixels where they were, so their texts stay right,
// and new ones fill the strip beside the old picture before the half below it.
TEST(FontAtlas, AFullAtlasDoublesAndKeepsItsGlyphsInPlace) {
    core::Log log;
    core::FontAtlas atlas(log);
    ASSERT_TRUE(atlas.load(DM_ASSET_DIR "/" + std::string(core::kFontFile)));
    const int firstSide = atlas.picture().width;
    const core::GlyphInfo a = atlas.glyph('A', 32);
    auto pixelsOf = [&atlas](const core::GlyphInfo& g) {
        const core::Picture& p = atlas.picture();
        std::vector<uint8_t> block;
        for (int y = g.y; y < g.y + g.height; ++y)
            for (int x = g.x; x < g.x + g.width; ++x) block.push_back(p.pixels[static_cast<size_t>(y) * p.width + x]);
        return block;
    };
    const std::vector<uint8_t> before = pixelsOf(a);
    core::GlyphInfo first{};  // the first glyph that did not fit the small picture
    for (int size = 24; size <= 256 && atlas.picture().width == firstSide; size += 4)
        for (char c = 'A'; c <= 'Z' && atlas.picture().width == firstSide; ++c)
            first = atlas.glyph(static_cast<char32_t>(c), size);
    ASSERT_EQ(atlas.picture().width, 2 * firstSide) << "the atlas never filled";
    EXPECT_GE(first.x, firstSide);
    EXPECT_LT(first.y, firstSide);
    EXPECT_EQ(atlas.picture().height, 2 * firstSide);
    const core::GlyphInfo again = atlas.glyph('A', 32);
    EXPECT_EQ(again.x, a.x);
    EXPECT_EQ(again.y, a.y);
    EXPECT_EQ(pixelsOf(again), before);
}

// A painter on a batch of its own, in a space of window pixels 1000 high.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(atlas.load(DM_ASSET_DIR "/" + std::string(core::kFontFile)));
        painter.setTarget(batch, &atlas, batch.createTexture(atlas.picture()));
        painter.setSpace(core::canvasToWindow(1, 1000));
    }
    // The vertices of one text drawn alone.
    std::vector<core::SpriteVertex> drawn(const std::function<void()>& paint) {
        batch.clear();
        paint();
        std::vector<core::SpriteVertex> v;
        std::vector<core::SpriteDraw> d;
        batch.build(v, d);
        return v;
    }

    core::Log log;
    core::FontAtlas atlas{log};
    core::SpriteBatch batch;
    core::UiPainter painter;
};

TEST_F(TextLayoutTest, WrapsAtBlanksAndAlignsInItsBox) {

    const auto quadsOf = [&](std::string_view text, core::TextAnchor anchor, bool wrap, float width) {
        return drawn([&] { painter.text(text, {40, anchor, wrap, 1}, {{100, 500}, {100 + width, 700}}, {1, 1, 1, 1}); });
    };
    const auto bounds = [](const std::vector<core::SpriteVertex>& v) {
        Vec2 lo(1e9f), hi(-1e9f);
        for (const auto& x : v) {
            lo = glm::min(lo, x.position);
            hi = glm::max(hi, x.position);
        }
        return std::pair{lo, hi};
    };

    const auto oneLine = bounds(quadsOf("HELLO WORLD", core::TextAnchor::UpperLeft, false, 120));
    const auto wrapped = bounds(quadsOf("HELLO WORLD", core::TextAnchor::UpperLeft, true, 120));
    EXPECT_EQ(quadsOf("HELLO WORLD", core::TextAnchor::UpperLeft, true, 120).size(), 10u * 6) << "the blank draws nothing";
    EXPECT_GT(oneLine.second.x, 220) << "overflowing text runs past the box";
    EXPECT_LT(wrapped.second.x, oneLine.second.x);
    EXPECT_GT(wrapped.second.y - wrapped.first.y, (oneLine.second.y - oneLine.first.y) * 1.8f) << "two lines";
    EXPECT_NEAR(wrapped.first.y, 300, 4) << "upper alignment starts at the box's top (window y 300)";

    const auto right = bounds(quadsOf("HI", core::TextAnchor::LowerRight, false, 300));
    EXPECT_NEAR(right.second.x, 400, 3) << "right alignment ends at the box's right edge";
    EXPECT_NEAR(right.second.y, 500, 12) << "lower alignment sits on the box's bottom (window y 500)";
    const auto middle = bounds(quadsOf("HI", core::TextAnchor::MiddleCenter, false, 300));
    EXPECT_NEAR((middle.first.x + middle.second.x) * 0.5f, 250, 3);
}

// A layout kept from the last frame is made again when the string, the size,
// the face or the width it wraps in changes, and its quads are placed again
// when its box, alignment, spacing, colour or space changes: each step draws
// what a fresh layout draws.
TEST_F(TextLayoutTest, AKeptLayoutFollowsTheTextTheSizeAndTheBox) {
    ASSERT_TRUE(atlas.load(DM_ASSET_DIR "/" + std::string(core::kPlainFontFile), core::FontFace::Plain));
    struct Step {
        const char* what;
        std::string_view text;
        float size;
        float width;
        core::FontFace face = core::FontFace::Display;
        Vec2 at{100, 500};  // the box's lower left
        core::TextAnchor anchor = core::TextAnchor::UpperLeft;
        float spacing = 1;
        float screenHeight = 1000;
        core::Color color{1, 1, 1, 1};
    };
    using core::FontFace;
    using core::TextAnchor;
    const Step steps[] = {
        {"first", "HELLO WORLD", 40, 400},
        {"same again", "HELLO WORLD", 40, 400},
        {"new text", "GAME OVER", 40, 400},
        {"longer text", "GAME OVER AGAIN", 40, 400},
        {"smaller", "GAME OVER AGAIN", 20, 400},
        {"narrower box", "GAME OVER AGAIN", 20, 90},
        {"wider box", "GAME OVER AGAIN", 20, 600},
        {"plain face", "GAME OVER AGAIN", 20, 600, FontFace::Plain},
        {"moved box", "GAME OVER AGAIN", 20, 600, FontFace::Plain, {130, 420}},
        {"centred", "GAME OVER AGAIN", 20, 600, FontFace::Plain, {130, 420}, TextAnchor::MiddleCenter},
        {"wrapped and spaced", "GAME OVER AGAIN", 20, 90, FontFace::Plain, {130, 420}, TextAnchor::MiddleCenter, 1.5f},
        {"taller screen", "GAME OVER AGAIN", 20, 90, FontFace::Plain, {130, 420}, TextAnchor::MiddleCenter, 1.5f, 1200},
        {"new colour", "GAME OVER AGAIN", 20, 90, FontFace::Plain, {130, 420}, TextAnchor::MiddleCenter, 1.5f, 1200,
         {1, 0.5f, 0, 0.8f}},
        {"same again at last", "GAME OVER AGAIN", 20, 90, FontFace::Plain, {130, 420}, TextAnchor::MiddleCenter, 1.5f,
         1200, {1, 0.5f, 0, 0.8f}},
    };
    core::TextLayout kept;
    const auto quads = [&](const Step& step, core::TextLayout& layout) {
        painter.setSpace(core::canvasToWindow(1, step.screenHeight));
        return drawn([&] {
            painter.text(step.text, {step.size, step.anchor, true, step.spacing, step.face},
                         {step.at, step.at + Vec2(step.width, 200)}, step.color, layout);
        });
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        core::TextLayout once;
        const std::vector<core::SpriteVertex> fresh = quads(step, once);
        const std::vector<core::SpriteVertex> fromKept = quads(step, kept);
        ASSERT_EQ(fromKept.size(), fresh.size());
        ASSERT_FALSE(fresh.empty());
        for (size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(fromKept[i].position, fresh[i].position) << "vertex " << i;
            EXPECT_EQ(fromKept[i].uv, fresh[i].uv) << "vertex " << i;
            EXPECT_EQ(fromKept[i].color, fresh[i].color) << "vertex " << i;
        }
    }
}

// A 3D text keeps its quads while its plane stays; a moved plane places them
// again, and a camera that turns away leaves them out, as a fresh layout does.
TEST_F(TextLayoutTest, AKeptSceneTextFollowsItsPlaneAndTheCamera) {
    struct Step {
        const char* what;
        core::Vec3 at;     // the text's plane
        float cameraYaw;   // degrees; 180 looks away from the text
    };
    // Sideways at the same depth, the text keeps its size: only its place tells.
    const Step steps[] = {{"first", {0, 0, 10}, 0},         {"same again", {0, 0, 10}, 0},
                          {"moved sideways", {1.5f, 0, 10}, 0}, {"camera turned away", {1.5f, 0, 10}, 180},
                          {"turned back", {1.5f, 0, 10}, 0}};
    const auto quads = [&](const Step& step, core::TextLayout& layout) {
        const core::Mat4 view = glm::lookAtLH(core::Vec3(0), core::euler({0, step.cameraYaw, 0}) * core::kForward,
                                              core::kUp);
        const core::Mat4 viewProjection = glm::perspectiveLH_NO(glm::radians(60.0f), 0.5625f, 0.3f, 1000.0f) * view;
        core::WorldSprites out;
        painter.setSpace(core::Affine2{}, glm::translate(core::Mat4(1.0f), step.at), viewProjection, out);
        painter.text("ROAD 66", {1, core::TextAnchor::MiddleCenter, false, 1}, core::Box{}, {1, 1, 1, 1}, layout);
        return out.vertices;
    };
    core::TextLayout kept;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        core::TextLayout once;
        const std::vector<core::WorldSpriteVertex> fresh = quads(step, once);
        const std::vector<core::WorldSpriteVertex> fromKept = quads(step, kept);
        EXPECT_EQ(fresh.empty(), step.cameraYaw != 0);
        ASSERT_EQ(fromKept.size(), fresh.size());
        for (size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(fromKept[i].position, fresh[i].position) << "vertex " << i;
            EXPECT_EQ(fromKept[i].uv, fresh[i].uv) << "vertex " << i;
        }
    }
}

// A text zoomed from 6 to 80 pixels over a second fills the atlas with a few
// coarse sizes, not one per pixel, still shows at the size it is asked for,
// and once it holds still draws exactly what a fresh layout draws.
TEST_F(TextLayoutTest, AZoomingTextUsesFewSizesAndSettlesSharp) {
    const auto quads = [&](float size, core::TextLayout& layout) {
        return drawn([&] {
            painter.text("0123456789", {size, core::TextAnchor::UpperLeft, false, 1}, {{100, 500}, {900, 700}},
                         {1, 1, 1, 1}, layout);
        });
    };
    const auto height = [](const std::vector<core::SpriteVertex>& v) {
        float lo = 1e9f, hi = -1e9f;
        for (const auto& x : v) {
            lo = std::min(lo, x.position.y);
            hi = std::max(hi, x.position.y);
        }
        return hi - lo;
    };
    core::TextLayout kept;
    std::vector<std::pair<float, float>> zoom;  // size, drawn height
    for (float size = 6; size < 80; size += 0.5f) zoom.emplace_back(size, height(quads(size, kept)));
    // Before: 30 sizes of ten digits.
    EXPECT_LE(atlas.glyphCount(), 10u * 14) << "the zoom rasterised a size per pixel";
    for (const auto& [size, drawnHeight] : zoom) {
        core::TextLayout fresh;
        const float asked = height(quads(size, fresh));
        EXPECT_NEAR(drawnHeight, asked, std::max(2.0f, asked * 0.1f)) << "drawn at the size asked for, " << size;
    }

    std::vector<core::SpriteVertex> settled;
    for (int frame = 0; frame <= core::TextLayout::kSettleFrames; ++frame) settled = quads(80, kept);
    core::TextLayout fresh;
    const std::vector<core::SpriteVertex> exact = quads(80, fresh);
    ASSERT_EQ(settled.size(), exact.size());
    for (size_t i = 0; i < exact.size(); ++i) {
        EXPECT_EQ(settled[i].position, exact[i].position) << "vertex " << i;
        EXPECT_EQ(settled[i].uv, exact[i].uv) << "vertex " << i;
    }
}

// A line allowed to shrink is set smaller until it fits its box's width, but
// never below its smallest size; one that fits keeps its size, and a layout
// kept from frame to frame draws what a fresh one draws.
TEST_F(TextLayoutTest, ALineThatMayShrinkFitsItsBoxDownToItsSmallestSize) {
    const auto extent = [&](std::string_view text, float width, float smallest, core::TextLayout& layout) {
        const std::vector<core::SpriteVertex> v = drawn([&] {
            core::TextStyle style{64, core::TextAnchor::MiddleCenter, false, 1};
            style.smallestSize = smallest;
            painter.text(text, style, {{100, 500}, {100 + width, 600}}, {1, 1, 1, 1}, layout);
        });
        Vec2 lo(1e9f), hi(-1e9f);
        for (const auto& x : v) {
            lo = glm::min(lo, x.position);
            hi = glm::max(hi, x.position);
        }
        return hi - lo;
    };
    core::TextLayout scratch;
    const Vec2 natural = extent("TRIANGLE", 1000, 0, scratch);
    ASSERT_GT(natural.x, 150) << "the line is wider than the boxes below";
    EXPECT_EQ(extent("TRIANGLE", 1000, 30, scratch), natural) << "room enough: its own size";

    core::TextLayout kept;
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame == 0 ? "fresh" : "kept");
        const Vec2 fitted = extent("TRIANGLE", 150, 20, kept);
        EXPECT_LE(fitted.x, 150);
        EXPECT_GT(fitted.x, 120) << "no smaller than it needs";
        EXPECT_LT(fitted.y, natural.y);
    }
    const Vec2 floor = extent("TRIANGLE", 40, 30, scratch);
    EXPECT_GT(floor.x, 40) << "at its smallest it overflows rather than shrink further";
    EXPECT_NEAR(floor.y, natural.y * 30 / 64, 3);
}

// The components keep their layouts: a text or a 3D text changed in play
// draws its new string at once.
TEST_F(UiTest, TextsChangedInPlayDrawTheirNewLayout) {
    auto* root = canvas("Canvas");
    auto* label = element("Label", root, {0, 0}, {600, 200});
    auto* text = label->AddComponent<core::Text>();
    text->text = "HELLO WORLD";
    text->fontSize = 40;
    const auto drawn = [&] {
        world->step();
        return core::spriteBatch(*world).quadCount();
    };
    EXPECT_EQ(drawn(), 10);
    text->text = "GO";
    EXPECT_EQ(drawn(), 2);
    text->text = "GAME OVER AGAIN";
    EXPECT_EQ(drawn(), 13);

    auto* camera = world->createObject("Camera");
    camera->AddComponent<core::Camera>();
    auto* sign = world->createObject("Sign");
    sign->transform.setPosition({0, 0, 10});
    auto* mesh = sign->AddComponent<core::TextMesh>();
    mesh->text = "EXIT";
    const auto signQuads = [&] {
        world->step();
        return world->system<core::RenderSystem>().drawList().passes.at(0).sprites.vertices.size() / 6;
    };
    EXPECT_EQ(signQuads(), 4u);
    mesh->text = "NO EXIT";
    EXPECT_EQ(signQuads(), 6u);
}

TEST_F(UiTest, TwoHundredTextsAndImagesDrawInOneCall) {
    auto* root = canvas("Canvas");
    for (int i = 0; i < 100; ++i) {
        // Rows sit 10 units apart and are 8 high, from y -500 to 490, so they all stay on the 1136
        // high canvas.
        auto* go = image("Row" + std::to_string(i), root, {0, i * 10.0f - 500}, {300, 8});
        auto* label = element("Label", go, {0, 0}, {300, 8});
        auto* text = label->AddComponent<core::Text>();
        text->text = "SCORE " + std::to_string(i);
        text->fontSize = 20;
    }
    world->step();
    EXPECT_EQ(core::spriteBatch(*world).drawCalls(), 1) << "glyphs and plain quads share the atlas";
    // The full count is 790: 100 row images, 500 letters of SCORE and 190 digits, with the blanks
    // drawing nothing.
    EXPECT_GT(core::spriteBatch(*world).quadCount(), 700);

    // A picture has a texture of its own: one more call.
    auto* picture = element("Banner", root, {0, 0}, {100, 100});
    // Four opaque white pixels of four bytes each, which is where the 16 comes from.
    picture->AddComponent<core::RawImage>()->setTexture(core::Picture{2, 2, std::vector<uint8_t>(16, 255)});
    world->step();
    EXPECT_EQ(core::spriteBatch(*world).drawCalls(), 2);
}

// Once a GPU holds a picture its decoded copy is let go; without one (headless)
// the pixels stay, and a new picture replaces the texture.
TEST_F(UiTest, APictureOnTheGpuLetsGoOfItsPixels) {
    auto* root = canvas("Canvas");
    auto* image = element("Banner", root, {0, 0}, {100, 100})->AddComponent<core::RawImage>();
    const core::Picture picture{2, 2, std::vector<uint8_t>(16, 255)};
    image->setTexture(picture);
    world->step();
    EXPECT_EQ(image->texture().pixels.size(), 16u) << "headless, the picture is all there is";

    // Shared: the world frees what is left after the test's own locals are gone.
    auto live = std::make_shared<std::vector<int>>();
    core::spriteBatch(*world).setTextureBackend(
        {[live](const core::Picture&) { live->push_back(1); return static_cast<uint32_t>(live->size()); },
         [](uint32_t, const core::Picture&) {}, [live](uint32_t handle) {
             if (handle > 0) (*live)[handle - 1] = 0;  // 0: made before there was a GPU
         }});
    image->setTexture(picture);
    world->step();
    EXPECT_TRUE(image->texture().empty()) << "the GPU holds it";
    EXPECT_TRUE(image->hasTexture());
    EXPECT_EQ(core::spriteBatch(*world).drawCalls(), 1) << "still drawn from its texture";

    image->setTexture(core::Picture{});
    world->step();
    EXPECT_FALSE(image->hasTexture());
    EXPECT_EQ(std::count(live->begin(), live->end(), 1), 0) << "the old texture is freed";
}

TEST_F(UiTest, OnGuiLabelsAndTheActivityIndicatorDrawOverEverything) {
    world->createObject("Gui")->AddComponent<UiGuiProbe>();
    world->step();
    // One quad for the box and five for the glyphs of "FPS 60", whose blank draws nothing. No
    // canvas is needed for these.
    EXPECT_EQ(core::spriteBatch(*world).quadCount(), 1 + 5);

    ui().activityIndicator.show();
    world->step();
    // The indicator adds 12 quads of its own while shown, and hiding it must bring the count back
    // to 6.
    EXPECT_EQ(core::spriteBatch(*world).quadCount(), 6 + 12);
    ui().activityIndicator.hide();
    world->step();
    EXPECT_EQ(core::spriteBatch(*world).quadCount(), 6);
}

TEST_F(UiTest, WorldSpaceCanvasesAndTextMeshesDrawInTheCamerasPassOnlyInFrontOfIt) {
    auto* camera = world->createObject("Camera");
    camera->AddComponent<core::Camera>();
    auto* bar = world->createObject("HealthBar");
    auto* barCanvas = bar->AddComponent<core::Canvas>();
    barCanvas->renderMode = core::RenderMode::WorldSpace;
    bar->AddComponent<core::Image>();
    bar->transform.setLocalScale(core::Vec3(0.01f));
    auto* sign = world->createObject("Sign");
    sign->AddComponent<core::TextMesh>()->text = "EXIT";

    const std::pair<float, int> cases[] = {{10, 1 + 4}, {-10, 0}};
    for (auto [z, quads] : cases) {
        bar->transform.setPosition({0, 0, z});
        sign->transform.setPosition({0, 2, z});
        world->step();
        const auto& passes = world->system<core::RenderSystem>().drawList().passes;
        ASSERT_EQ(passes.size(), 1u);
        EXPECT_EQ(passes[0].sprites.vertices.size(), size_t(quads) * 6) << "z " << z;
        EXPECT_EQ(core::spriteBatch(*world).quadCount(), 0) << "none over the screen canvases, z " << z;
    }
    EXPECT_EQ(ui().raycast(centre()), nullptr) << "scene UI does not take the pointer";
}

}  // namespace
