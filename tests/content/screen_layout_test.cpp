// Every screen as a player reaches it, at the window shapes players use and at
// both ends of the interface size: no two texts overlap, every text fits its
// box and the window, and nothing drawn over a text covers part of it or lets
// it show through a panel meant to hide it; on a handheld's screen every
// text is tall enough to read.
#include "core/objects/game_object.hpp"
#include "core/ui/ui_button.hpp"
#include "core/render/render_components.hpp"
#include "core/store/settings_store.hpp"
#include "core/ui/ui_image.hpp"
#include "garage/picture_stand.hpp"
#include "hud/game_end.hpp"
#include "hud/ingame_ui_control.hpp"
#include "persistence/keys.hpp"
#include "support/screen_layout.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using testing_support::ScreenSize;
using testing_support::WindowRect;

// 1280 × 800 is a handheld's screen, held landscape.
const std::vector<ScreenSize> kScreens{{{576, 1024}, 1},    {{1080, 1920}, 1},   {{1366, 768}, 1},  {{800, 600}, 1},
                                       {{1280, 800}, 1},    {{576, 1024}, 1.5f}, {{1080, 1920}, 1.5f},
                                       {{1366, 768}, 1.5f}, {{800, 600}, 1.5f},  {{1280, 800}, 1.5f}};

// On the handheld, an arm's length away, every text shown must still read:
// its tallest glyph (the display face's capitals) at least this many pixels.
const core::Vec2 kHandheld{1280, 800};
constexpr float kSmallestGlyph = 14;

bool hasLetterOrFigure(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

// A way to a screen: a button pressed as the player presses it, a key, or a
// call for what only play reaches (the end of a run).
struct Step {
    std::string press;
    core::Key key = core::Key::None;
    std::function<void(core::World&)> call = {};
};

struct Screen {
    const char* name;
    const char* scene;
    std::vector<Step> steps;
};

void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

core::GameObject* find(core::World& world, const std::string& path) {
    const size_t slash = path.find('/');
    for (const auto& o : world.objects()) {
        if (o->transform.parent() || o->isDestroying() || o->name != path.substr(0, slash)) continue;
        if (slash == std::string::npos) return o.get();
        if (core::Transform* t = o->transform.find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

const Step kPlay{"MenuCanvas/MainPanel/Play"};
const Step kSettings{"MenuCanvas/MainPanel/Settings"};
const Step kNextTab{"", core::Key::Tab};
// A press on a pad that prints shapes: hints show the longest names they have.
const Step kPadInHand{"", core::Key::PadDpadUp};
const Step kRuns{"MenuCanvas/MainPanel/Runs"};
// A history of `count` runs of both eras, with the widest figures a row can show.
Step seededRuns(int count) {
    return {"", core::Key::None, [count](core::World& world) {
                for (int i = 0; i < count; ++i) {
                    core::RunRow row;
                    row.endedAt = 1'798'000'000 + i * 86'400;
                    row.era = i % 3 ? "car" : "bike";
                    row.mode = i % 5 == 4 ? "missions" : row.era;
                    row.scene = i % 2 ? "NightGameplay" : "UrbanGameplay";
                    row.ride = "VintageCutlass";
                    row.distance = 100000.0f - static_cast<float>(i * 977 % 5000);
                    row.kills = 1000 + i;
                    row.cashBanked = 99999;
                    row.ending = "crash";
                    world.store().addRun(row);
                }
            }};
}
// Until the score card has counted up and shows its buttons (and a new best's
// sticker, which the check then sees resting on the card, not sliding away).
const Step kScoreCardCounted{"", core::Key::None, [](core::World& world) {
                                 for (int frame = 0; frame < 60 * 30; ++frame) {
                                     core::GameObject* buttons =
                                         find(world, "GameplayRig/HUDCanvas/GameEndPanel/Card/Buttons");
                                     if (buttons && buttons->activeInHierarchy()) return;
                                     world.step();
                                 }
                             }};
// Further than the save's best, so the card shows its "NEW BEST!" sticker.
const Step kRunEnds{"", core::Key::None, [](core::World&) {
                        Tovik_IngameUiControl::Static->inGameDistance = 500;
                        Tovik_IngameUiControl::Static->lateActiveGameEndMenu();
                    }};

const std::vector<Screen> kScreensToCheck{
    {"Consent", "PrivacyPolicy", {}},
    {"Menu", "MainMenu", {}},
    {"Credits", "MainMenu", {{"MenuCanvas/MainPanel/Credits"}}},
    {"Garage", "MainMenu", {kPlay}},
    {"Vehicles", "MainMenu", {kPlay, {"Garage/GarageCanvas/EquipmentPanel/vehicle"}}},
    {"VehiclesNext", "MainMenu", {kPlay, {"Garage/GarageCanvas/EquipmentPanel/vehicle"},
                                  {"Garage/GarageCanvas/VehicleSelection/Next"}}},
    {"VehiclesLast", "MainMenu", {kPlay, {"Garage/GarageCanvas/EquipmentPanel/vehicle"},
                                  {"Garage/GarageCanvas/VehicleSelection/Next"},
                                  {"Garage/GarageCanvas/VehicleSelection/Next"}}},
    {"Guns", "MainMenu", {kPlay, {"Garage/GarageCanvas/EquipmentPanel/Gun"}}},
    {"GunsNext", "MainMenu", {kPlay, {"Garage/GarageCanvas/EquipmentPanel/Gun"},
                              {"Garage/GarageCanvas/GunSelection/Next"}}},
    {"Roads", "MainMenu", {kPlay, {"Garage/GarageCanvas/EquipmentPanel/ControlSelectionMenu"}}},
    {"Store", "MainMenu", {{"MenuCanvas/MainPanel/Store"}}},
    {"SettingsSound", "MainMenu", {kSettings}},
    {"SettingsControls", "MainMenu", {kSettings, kNextTab}},
    {"SettingsDisplay", "MainMenu", {kSettings, kNextTab, kNextTab}},
    {"SettingsControlsByPad", "MainMenu", {kSettings, kNextTab, kPadInHand}},
    {"RunsEmpty", "MainMenu", {kRuns}},
    {"RunsFew", "MainMenu", {seededRuns(3), kRuns}},
    {"RunsMany", "MainMenu", {seededRuns(60), kRuns}},
    {"RunsBestFirst", "MainMenu", {seededRuns(60), kRuns, kNextTab}},
    {"Run", "highWayGameplay", {}},
    {"RunByPad", "highWayGameplay", {kPadInHand}},
    {"Pause", "highWayGameplay", {{"GameplayRig/HUDCanvas/HudPanel/TopBar/Pause"}}},
    {"PauseByPad", "highWayGameplay", {{"GameplayRig/HUDCanvas/HudPanel/TopBar/Pause"}, kPadInHand}},
    {"ControlsCardByPad", "highWayGameplay", {{"GameplayRig/HUDCanvas/HudPanel/TopBar/Pause"},
                                              {"GameplayRig/HUDCanvas/PausePanel/Card/Controls"}, kPadInHand}},
    {"RunEnd", "highWayGameplay", {kRunEnds, kScoreCardCounted}},
    {"Missions", "MissionsMenu", {}},
    {"BikeMenu", "BikeMenu", {}},
    {"Loading", "LoadingScene", {}},
};

struct Shown {
    core::GameObject* object = nullptr;
    WindowRect rect = {};
    float alpha = 1;
    int order = 0;   // the canvas's sorting order
    size_t rank = 0; // drawing order within the world's objects
    bool fills = true;  // paints its whole rectangle
    core::Text* text = nullptr;
    WindowRect ink = {};
};

bool fillsItsRect(const core::Graphic& g) {
    if (auto* image = dynamic_cast<const core::Image*>(&g))
        return image->imageType == core::ImageType::Simple || image->fillAmount >= 1;
    if (auto* picture = dynamic_cast<const core::RawImage*>(&g)) return picture->hasTexture();
    return false;
}

float alphaOf(const core::GameObject& object, float own) {
    float alpha = own;
    for (const core::Transform* t = &object.transform; t; t = t->parent())
        if (auto* group = t->gameObject().GetComponent<core::CanvasGroup>()) alpha *= group->alpha;
    return alpha;
}

// What is drawn now on the screen canvases, in drawing order.
std::vector<Shown> shownGraphics(core::World& world) {
    std::vector<Shown> shown;
    size_t rank = 0;
    for (core::Graphic* g : testing_support::everyComponent<core::Graphic>(world)) {
        ++rank;
        core::GameObject& object = g->gameObject();
        const core::Canvas* canvas = testing_support::rootCanvasOf(object);
        if (!canvas || !canvas->isActiveAndEnabled() || canvas->renderMode != core::RenderMode::ScreenSpaceOverlay)
            continue;
        if (!g->isActiveAndEnabled()) continue;
        const auto rect = testing_support::windowRect(world, object);
        if (!rect) continue;
        Shown s{&object, *rect, alphaOf(object, g->color.a), canvas->sortingOrder, rank, fillsItsRect(*g)};
        if (auto* text = dynamic_cast<core::Text*>(g)) {
            const auto ink = testing_support::inkOf(world, *text);
            if (!ink) continue;
            s.text = text;
            s.ink = *ink;
        }
        if (s.alpha > 0.02f) shown.push_back(s);
    }
    std::stable_sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return a.order < b.order; });
    return shown;
}

// A backdrop at least this opaque puts what is under it in the background;
// a panel at least this opaque is meant to hide it altogether.
constexpr float kDimming = 0.5f;
constexpr float kMeantToHide = 0.9f;

bool drawnOver(const Shown& cover, const Shown& text) {
    return cover.order != text.order ? cover.order > text.order : cover.rank > text.rank;
}

bool ancestorOf(const core::GameObject& above, const core::GameObject& object) {
    for (const core::Transform* t = &object.transform; t; t = t->parent())
        if (&t->gameObject() == &above) return true;
    return false;
}

// `smallestGlyph`: the least height of a shown text's tallest glyph; 0 checks none.
std::vector<std::string> layoutFaults(core::World& world, float smallestGlyph) {
    const std::vector<Shown> shown = shownGraphics(world);
    const WindowRect window{core::Vec2(0), core::spriteBatch(world).screenSize()};
    std::vector<const Shown*> texts;
    std::vector<std::string> faults;
    for (const Shown& t : shown) {
        if (!t.text) continue;
        const std::string name = testing_support::pathOf(*t.object) + " \"" + t.text->text + "\"";
        // Under a panel that fills over it the text is background: hidden, or
        // dimmed under a backdrop. A panel nearly opaque is meant to hide it.
        bool background = false;
        for (const Shown& cover : shown) {
            if (&cover == &t || !cover.fills || !drawnOver(cover, t) || !t.ink.within(cover.rect, 0)) continue;
            if (cover.alpha >= kDimming) background = true;
            if (cover.alpha >= kMeantToHide && cover.alpha < 0.99f)
                faults.push_back(name + " shows through " + testing_support::pathOf(*cover.object));
        }
        if (background) continue;
        if (const float tallest = testing_support::tallestGlyphOf(world, *t.text);
            smallestGlyph > 0 && hasLetterOrFigure(t.text->text) && tallest < smallestGlyph)
            faults.push_back(name + " is " + std::to_string(tallest) + " px tall, under " + std::to_string(smallestGlyph));
        for (const Shown& cover : shown)
            if (&cover != &t && cover.fills && drawnOver(cover, t) && cover.rect.meets(t.ink) && cover.alpha >= kDimming)
                faults.push_back(name + " is partly under " + testing_support::pathOf(*cover.object));
        for (core::Button* button : testing_support::everyComponent<core::Button>(world)) {
            core::GameObject& pressed = button->gameObject();
            if (!button->isActiveAndEnabled() || ancestorOf(pressed, *t.object) ||
                testing_support::rootCanvasOf(pressed) != testing_support::rootCanvasOf(*t.object))
                continue;
            if (const auto rect = testing_support::windowRect(world, pressed); rect && rect->meets(t.ink))
                faults.push_back(name + " runs under the button " + testing_support::pathOf(pressed));
        }
        if (!t.ink.within(t.rect, 2)) faults.push_back(name + " " + describe(t.ink) + " spills out of its box " + describe(t.rect));
        if (!t.ink.within(window, 0)) faults.push_back(name + " " + describe(t.ink) + " is off the window");
        for (const Shown* other : texts)
            if (other->ink.meets(t.ink))
                faults.push_back(name + " overlaps " + testing_support::pathOf(*other->object) + " \"" + other->text->text + "\"");
        texts.push_back(&t);
    }
    return faults;
}

// A display model as the main camera draws it: the window box around its meshes' corners.
std::optional<WindowRect> drawnRect(core::World& world, const core::GameObject& model) {
    const core::Camera* camera = core::Camera::main(world);
    if (!camera) return std::nullopt;
    std::optional<WindowRect> drawn;
    for (const core::MeshRenderer* r : model.GetComponentsInChildren<core::MeshRenderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        const core::Vec3 lo = r->bounds().min(), hi = r->bounds().max();
        for (int corner = 0; corner < 8; ++corner) {
            const core::Vec2 p(camera->worldToScreenPoint(
                {corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z}));
            if (!drawn) drawn = WindowRect{p, p};
            drawn->min = glm::min(drawn->min, p);
            drawn->max = glm::max(drawn->max, p);
        }
    }
    return drawn;
}

// What is drawn on a card stays on it: a garage picture's turning model in its
// frame, a sliding sticker at rest on the card it was stuck to.
std::vector<std::string> cardFaults(core::World& world) {
    std::vector<std::string> faults;
    for (PictureStand* stand : testing_support::everyComponent<PictureStand>(world)) {
        const core::GameObject* frame = stand->frame.get();
        const core::GameObject* model = stand->model.get();
        if (!stand->isActiveAndEnabled() || !frame || !model) continue;
        const auto frameRect = testing_support::windowRect(world, *frame);
        const auto drawn = drawnRect(world, *model);
        if (frameRect && drawn && !drawn->within(*frameRect, 2))
            faults.push_back(testing_support::pathOf(*model) + " " + describe(*drawn) + " pokes out of its frame " +
                             describe(*frameRect));
    }
    for (BestDistanceUIMover* sticker : testing_support::everyComponent<BestDistanceUIMover>(world)) {
        const core::Transform* card = sticker->transform().parent();
        if (!sticker->isActiveAndEnabled() || !card) continue;
        // Tilted: the box around all four of its corners.
        const auto corners = world.system<core::Ui>().screenCorners(sticker->gameObject());
        std::optional<WindowRect> rect;
        if (corners)
            for (const core::Vec2& c : *corners) {
                if (!rect) rect = WindowRect{c, c};
                rect->min = glm::min(rect->min, c);
                rect->max = glm::max(rect->max, c);
            }
        const auto cardRect = testing_support::windowRect(world, card->gameObject());
        if (rect && cardRect && !rect->within(*cardRect, 0))
            faults.push_back(testing_support::pathOf(sticker->gameObject()) + " " + describe(*rect) + " rests off its card " +
                             describe(*cardRect));
    }
    return faults;
}

class ScreenLayout : public ::testing::TestWithParam<Screen> {};

TEST_P(ScreenLayout, NoTextOverlapsAnotherOrLeavesItsBoxAtAnyWindowOrInterfaceSize) {
    const Screen& screen = GetParam();
    // A save kept where players' saves are, so the settings show a path of a real length.
    const std::filesystem::path saves = std::filesystem::path(testing::TempDir()) / "home/player/.local/share/dead-mile";
    std::filesystem::create_directories(saves);
    const std::filesystem::path save = saves / (std::string(screen.name) + "-settings.db");
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(save.string() + suffix);
    testing_support::TestWorld tw({}, save.string());
    keys::setInt(*tw.store, keys::TotalCoins, 123456);
    // The second entry of each catalog owned (it shows "UnLocked"), the third for sale.
    keys::setInt(*tw.store, keys::PlayerPurchased, 1, 1);
    core::ScriptedInput input;
    tw->input.setSource(&input);
    ASSERT_TRUE(tw->loadSceneNow(screen.scene));
    tw->stepSeconds(3);
    for (const Step& step : screen.steps) {
        if (!step.press.empty()) {
            core::GameObject* button = find(*tw, step.press);
            ASSERT_TRUE(button && button->activeInHierarchy()) << step.press << " is not on screen";
            button->GetComponent<core::Button>()->click();
        }
        if (core::isPadKey(step.key)) {
            core::InputEvent used{tw->time.frameCount + 1, core::InputEvent::Type::PadUsed};
            used.faces = core::PadFaces::Shapes;
            input.add(used);
        }
        if (step.key != core::Key::None) input.keyPress(tw->time.frameCount + 1, step.key, tw->time.frameCount + 2);
        if (step.call) step.call(*tw);
        tw->stepSeconds(1.5);
    }
    for (const ScreenSize& size : kScreens) {
        testing_support::useScreen(*tw, size);
        tw->step();
        const float smallestGlyph = size.pixels == kHandheld ? kSmallestGlyph : 0;
        for (const std::string& fault : layoutFaults(*tw, smallestGlyph)) ADD_FAILURE() << screen.name << " at " << describe(size) << ": " << fault;
        for (const std::string& fault : cardFaults(*tw)) ADD_FAILURE() << screen.name << " at " << describe(size) << ": " << fault;
    }
    tw->input.setSource(nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenLayout, ::testing::ValuesIn(kScreensToCheck),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
