#include "flow/runs_screen.hpp"

#include "core/input/input.hpp"
#include "core/objects/load_context.hpp"
#include "core/objects/world.hpp"
#include "core/store/settings_store.hpp"
#include "core/ui/ui_bars.hpp"
#include "core/ui/ui_canvas.hpp"
#include "core/ui/ui_image.hpp"
#include "core/ui/ui_polyline.hpp"
#include "core/ui/ui_rect_transform.hpp"
#include "core/ui/ui_system.hpp"
#include "flow/menu_sounds.hpp"
#include "flow/run_chart.hpp"
#include "options/overlay_screen.hpp"
#include "options/row_scroll.hpp"

#include <fmt/format.h>

#include <algorithm>

bool core::FieldCodec<flow::RoadName>::read(const Json& j, flow::RoadName& out, LoadContext& ctx) {
    if (!j.is_object() || j.size() != 2 || !j.contains("scene") || !j.contains("name"))
        return ctx.fail("expected {\"scene\", \"name\"}");
    return FieldCodec<std::string>::read(j["scene"], out.scene, ctx) && FieldCodec<std::string>::read(j["name"], out.name, ctx);
}

namespace flow {

DM_REGISTER_COMPONENT(RunsScreen);
DM_REGISTER_COMPONENT(RunsOpener);

namespace {

constexpr float kRowHeight = 112;
constexpr float kRowGap = 4;
// The page the side arrows turn, in rows.
constexpr int kPage = 5;
const core::Color kTextColour{0.96f, 0.94f, 0.88f, 1};
const core::Color kQuietColour{0.74f, 0.71f, 0.64f, 1};
const core::Color kDistanceColour{0.95f, 0.76f, 0.31f, 1};

// A line of a row: a band across it, `top` canvas units down from its top.
core::Text* rowText(core::World& world, core::GameObject& row, std::string name, float top, float height, int size,
                    core::TextAnchor alignment, const core::Color& colour) {
    core::GameObject* object = options::makeRect(world, row, std::move(name), {0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {-24, height});
    auto* text = object->AddComponent<core::Text>();
    text->fontSize = size;
    text->alignment = alignment;
    text->color = colour;
    text->horizontalOverflow = core::HorizontalWrapMode::Overflow;
    return text;
}

void showIf(const core::Ref<core::GameObject>& object, bool shown) {
    if (core::GameObject* o = object.get(); o && o->activeSelf() != shown) o->SetActive(shown);
}

}  // namespace

void RunsScreen::describe(core::Describe<RunsScreen>& d) {
    d.field("rows", &RunsScreen::rows)
        .field("empty", &RunsScreen::empty)
        .field("order", &RunsScreen::order)
        .field("orderFocus", &RunsScreen::orderFocus)
        .field("orderLabel", &RunsScreen::orderLabel)
        .field("count", &RunsScreen::count)
        .field("back", &RunsScreen::back)
        .field("backFocus", &RunsScreen::backFocus)
        .field("chart", &RunsScreen::chart)
        .field("bars", &RunsScreen::bars)
        .field("best", &RunsScreen::best)
        .field("longest", &RunsScreen::longest)
        .field("oldest", &RunsScreen::oldest)
        .field("carColor", &RunsScreen::carColor)
        .field("bikeColor", &RunsScreen::bikeColor)
        .field("roads", &RunsScreen::roads)
        .field("returnTo", &RunsScreen::returnTo)
        .method("Close", &RunsScreen::Close)
        .method("ToggleOrder", &RunsScreen::ToggleOrder);
}

void RunsScreen::Start() {
    runs_ = world().store().runs();
    order_ = orderRuns(runs_, orderBy_);
    // The back key closes this screen, not the menu under it.
    world().input.holdBackKey(true);
    holdsBackKey_ = true;
    if (core::GameObject* panel = returnTo.get()) panel->SetActive(false);
    focus_ = 1;  // the first row, or the back button when there is none
    openedOnFrame_ = world().time.frameCount;
    options::setText(count, fmt::format("{} {}", runs_.size(), runs_.size() == 1 ? "RUN" : "RUNS"));
    if (core::Text* line = empty.get()) line->gameObject().SetActive(runs_.empty());
    if (core::GameObject* c = chart.get()) c->SetActive(!runs_.empty());
    fillChart();
    placeRows();
}

void RunsScreen::OnDestroy() {
    if (holdsBackKey_) world().input.holdBackKey(false);
    if (core::GameObject* panel = returnTo.get()) panel->SetActive(true);
}

void RunsScreen::Close() {
    if (closing_) return;
    closing_ = true;
    flow::click();
    // The panel underneath comes back when this object goes, at the end of the frame.
    world().Destroy(&gameObject());
}

void RunsScreen::ToggleOrder() {
    orderBy_ = orderBy_ == RunOrder::NewestFirst ? RunOrder::BestFirst : RunOrder::NewestFirst;
    order_ = orderRuns(runs_, orderBy_);
    for (RowView& view : views_) view.showing = SIZE_MAX;
    scroll_ = 0;
    if (onRow()) focus_ = 1;
    followFocus_ = true;
    flow::click();
}

// ---- Chart ---------------------------------------------------------------------

void RunsScreen::fillChart() {
    const RunChart drawn = chartPoints(runs_, kChartRuns);
    if (core::BarGraph* graph = bars.get()) {
        // One slot per run the chart has room for; the empty ones stay at 0.
        graph->values.assign(drawn.slots, 0.0f);
        graph->barColors.assign(drawn.slots, carColor);
        const size_t first = drawn.slots - drawn.points.size();
        for (size_t i = 0; i < drawn.points.size(); ++i) {
            graph->values[first + i] = drawn.points[i].at.y;
            graph->barColors[first + i] = drawn.points[i].bike ? bikeColor : carColor;
        }
    }
    if (core::Polyline* line = best.get()) line->points = bestSoFar(drawn);
    options::setText(longest, metres(drawn.longest));
    options::setText(oldest, fmt::format("{} RUNS AGO", drawn.slots));
}

// ---- Rows ----------------------------------------------------------------------

RunsScreen::RowView RunsScreen::buildRow() {
    core::World& w = world();
    RowView view;
    core::GameObject* object = options::makeRect(w, *rows.get(), "Run", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kRowHeight});
    view.object = object;
    auto* background = object->AddComponent<core::Image>();
    background->color = options::kRowColour;
    view.background = background;
    view.road = rowText(w, *object, "Road", 6, 34, 30, core::TextAnchor::MiddleLeft, kTextColour);
    view.distance = rowText(w, *object, "Distance", 6, 34, 32, core::TextAnchor::MiddleRight, kDistanceColour);
    view.ride = rowText(w, *object, "Ride", 42, 32, 30, core::TextAnchor::MiddleLeft, kQuietColour);
    view.tally = rowText(w, *object, "Tally", 42, 32, 30, core::TextAnchor::MiddleRight, kQuietColour);
    view.when = rowText(w, *object, "When", 76, 32, 30, core::TextAnchor::MiddleLeft, kQuietColour);
    view.ending = rowText(w, *object, "Ending", 76, 32, 30, core::TextAnchor::MiddleRight, kQuietColour);
    return view;
}

void RunsScreen::showRun(RowView& view, size_t position) {
    if (view.showing == position) return;
    view.showing = position;
    const RunLine line = describeRun(runs_[order_[position]], roads);
    options::setText(view.road, line.road);
    options::setText(view.distance, line.distance);
    options::setText(view.ride, line.ride);
    options::setText(view.tally, line.tally);
    options::setText(view.when, line.when);
    options::setText(view.ending, line.ending);
}

// The rows that fit show, scrolled so the focused one is among them; only
// as many row objects as fit are made, and they take the runs in view.
void RunsScreen::placeRows() {
    if (!rows.get()) return;
    const options::RowList list{order_.size(), kRowHeight, kRowHeight + kRowGap, rowsViewport()};
    if (onRow() && followFocus_) scroll_ = options::scrollToShow(list, scroll_, focus_ - 1, true);
    else scroll_ = options::clampScroll(list, scroll_);
    const size_t fit = static_cast<size_t>(std::max(list.viewport, 0.0f) / list.pitch) + 2;
    while (views_.size() < std::min(fit, order_.size())) views_.push_back(buildRow());
    const size_t first = static_cast<size_t>(std::max(scroll_, 0.0f) / list.pitch);
    for (size_t k = 0; k < views_.size(); ++k) {
        RowView& view = views_[k];
        core::GameObject* object = view.object.get();
        if (!object) continue;
        const size_t position = first + k;
        const bool shown = position < order_.size() && options::rowShown(list, scroll_, position);
        if (object->activeSelf() != shown) object->SetActive(shown);
        if (!shown) continue;
        if (auto* rect = object->GetComponent<core::RectTransform>())
            rect->anchoredPosition.y = scroll_ - static_cast<float>(position) * list.pitch;
        showRun(view, position);
        if (core::Image* bg = view.background.get()) bg->color = focus_ == position + 1 ? options::kFocusColour : options::kRowColour;
    }
    options::setText(orderLabel, orderBy_ == RunOrder::NewestFirst ? "SORT: NEWEST FIRST" : "SORT: BEST FIRST");
    showIf(orderFocus, focus_ == 0);
    showIf(backFocus, focus_ == order_.size() + 1);
}

float RunsScreen::rowsViewport() { return options::shownHeight(world(), gameObject(), rows); }

// ---- Frame ---------------------------------------------------------------------

void RunsScreen::Update() {
    if (closing_) return;
    // The press that opened the screen is not one for it (Enter would close an empty one at once).
    if (world().time.frameCount != openedOnFrame_) handleKeys();
    if (!closing_) handlePointer();
    if (!closing_) placeRows();
}

void RunsScreen::handleKeys() {
    const core::Input& input = world().input;
    if (options::anyUp(input, options::kCloseKeys)) {
        Close();
        return;
    }
    if (input.getKeyDown(core::Key::Tab)) ToggleOrder();
    // A held direction runs on through the list, as in the menus.
    using core::MenuDirection;
    if (input.menuStep(MenuDirection::Up) || input.getKeyDown(core::Key::W)) moveFocus(-1);
    if (input.menuStep(MenuDirection::Down) || input.getKeyDown(core::Key::S)) moveFocus(+1);
    // The side arrows turn a page, staying among the rows.
    if (onRow() && (input.menuStep(MenuDirection::Left) || input.getKeyDown(core::Key::A))) moveFocus(-kPage, true);
    if (onRow() && (input.menuStep(MenuDirection::Right) || input.getKeyDown(core::Key::D))) moveFocus(+kPage, true);
    if (options::anyDown(input, options::kActivateKeys)) activateFocused();
}

void RunsScreen::moveFocus(int delta, bool amongRows) {
    const int first = amongRows ? 1 : 0;
    const int last = static_cast<int>(order_.size()) + (amongRows ? 0 : 1);
    focus_ = static_cast<size_t>(std::clamp(static_cast<int>(focus_) + delta, first, last));
    followFocus_ = true;
}

void RunsScreen::activateFocused() {
    if (focus_ == 0) ToggleOrder();
    else if (focus_ == order_.size() + 1) Close();
}

void RunsScreen::handlePointer() {
    const core::Input& input = world().input;
    core::Ui& ui = world().system<core::Ui>();
    const auto* canvas = gameObject().GetComponent<core::Canvas>();
    const float scale = canvas ? ui.scaleFactor(*canvas) : 1.0f;
    for (const core::InputEvent& e : input.events()) {
        if (e.type == core::InputEvent::Type::PointerUp) dragFrom_.reset();
        if (e.type == core::InputEvent::Type::PointerMove && dragFrom_ && scale > 0) {
            // Window y runs down: a finger moved up brings later rows up.
            scroll_ = dragScroll_ + (*dragFrom_ - e.position.y / scale);
            followFocus_ = false;
        }
        if (e.type != core::InputEvent::Type::PointerDown) continue;
        core::GameObject* hit = ui.raycast(e.position);
        if (options::within(hit, back.get())) {
            Close();
            return;
        }
        if (options::within(hit, order.get())) ToggleOrder();
        else if (options::within(hit, rows.get())) {
            dragFrom_ = e.position.y / scale;
            dragScroll_ = scroll_;
        }
    }
}

// ---- RunsOpener ----------------------------------------------------------------

void RunsOpener::describe(core::Describe<RunsOpener>& d) {
    d.field("screen", &RunsOpener::screen)
        .field("hideWhileOpen", &RunsOpener::hideWhileOpen)
        .method("Open", &RunsOpener::Open);
}

void RunsOpener::Open() {
    if (!screen) return;
    flow::click();
    core::GameObject* opened = world().Instantiate(screen);
    if (!opened) return;
    if (auto* runs = opened->GetComponent<RunsScreen>()) runs->returnTo = hideWhileOpen;
}

}  // namespace flow
