#include "options/settings_screen.hpp"

#include "core/audio/audio.hpp"
#include "core/input/input.hpp"
#include "core/objects/world.hpp"
#include "core/platform/window.hpp"
#include "core/render/renderer.hpp"
#include "core/store/settings_store.hpp"
#include "core/ui/ui_canvas.hpp"
#include "core/ui/ui_image.hpp"
#include "core/ui/ui_rect_transform.hpp"
#include "core/ui/ui_system.hpp"
#include "options/apply_options.hpp"
#include "options/controls_card.hpp"
#include "options/overlay_screen.hpp"
#include "options/row_scroll.hpp"
#include "persistence/keys.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace options {

DM_REGISTER_COMPONENT(SettingsScreen);
DM_REGISTER_COMPONENT(SettingsOpener);

namespace {

constexpr float kRowHeight = 48;
constexpr float kRowGap = 2;
constexpr int kFontSize = 30;
constexpr float kClickInterval = 0.08f;  // seconds between clicks while a volume is dragged
const core::Color kCellColour{1, 1, 1, 0.08f};
const core::Color kWaitingColour{0.9f, 0.32f, 0.2f, 0.7f};
const core::Color kTabColour{1, 1, 1, 0.1f};
const core::Color kTabChosenColour{0.95f, 0.72f, 0.28f, 0.85f};
const core::Color kTrackColour{1, 1, 1, 0.15f};
const core::Color kFillColour{0.95f, 0.72f, 0.28f, 1};
const core::Color kTextColour{0.96f, 0.94f, 0.88f, 1};

core::Image* paint(core::GameObject& object, const core::Color& colour, bool hit = true) {
    auto* image = object.AddComponent<core::Image>();
    image->color = colour;
    image->raycastTarget = hit;
    return image;
}

core::Text* label(core::World& world, core::GameObject& parent, std::string text, core::TextAnchor alignment,
                  core::Vec2 anchorMin = {0, 0}, core::Vec2 anchorMax = {1, 1}) {
    core::GameObject* object = makeRect(world, parent, "Text", anchorMin, anchorMax, {0, 0}, {-16, 0});
    auto* t = object->AddComponent<core::Text>();
    t->text = std::move(text);
    t->fontSize = kFontSize;
    t->alignment = alignment;
    t->color = kTextColour;
    t->horizontalOverflow = core::HorizontalWrapMode::Overflow;
    return t;
}

// The share of a row its label takes: what the value beside it leaves.
float labelShare(RowKind kind) {
    switch (kind) {
        case RowKind::Slider: return 0.5f;
        case RowKind::Binding: return 0.4f;
        case RowKind::Defaults: return 0.66f;
        default: return 0.72f;
    }
}

// Null at the top of the tree, which is what ends the walks in within and rowAt.
const core::GameObject* parentOf(const core::GameObject& object) {
    const core::Transform* parent = object.transform.parent();
    return parent ? &parent->gameObject() : nullptr;
}

}  // namespace

void SettingsScreen::describe(core::Describe<SettingsScreen>& d) {
    d.field("tabs", &SettingsScreen::tabs)
        .field("rows", &SettingsScreen::rows)
        .field("back", &SettingsScreen::back)
        .field("location", &SettingsScreen::location)
        .field("version", &SettingsScreen::version)
        .field("message", &SettingsScreen::message)
        .field("click", &SettingsScreen::click)
        .field("returnTo", &SettingsScreen::returnTo)
        .method("Close", &SettingsScreen::Close);
}

void SettingsScreen::Start() {
    core::SettingsStore& store = world().store();
    state_.options = loadOptions(store, world().log());
    state_.control = keys::getInt(store, keys::Control);
    setText(location, "Save file: " + (store.path().empty() ? std::string("not kept") : store.path()));
    // A path is copied by hand: it keeps its case, which the display face cannot show.
    if (core::Text* t = location.get()) t->font = core::FontFace::Plain;
    setText(version, std::string("Dead Mile ") + DM_VERSION);
    setText(message, "");
    // Navigation and new bindings need the keys as pressed, not as bound.
    rawKeysBefore_ = world().input.tuning.rawKeys;
    world().input.tuning.rawKeys = true;
    // The back key closes this screen, not the pause panel under it.
    world().input.holdBackKey(true);
    holdsBackKey_ = true;
    if (core::GameObject* panel = returnTo.get()) panel->SetActive(false);
    buildTabs();
    showTab(Tab::Sound);
}

void SettingsScreen::OnDestroy() {
    world().input.tuning.rawKeys = rawKeysBefore_;
    if (holdsBackKey_) world().input.holdBackKey(false);
    if (core::GameObject* panel = returnTo.get()) panel->SetActive(true);
}

void SettingsScreen::Close() {
    // The object lives on until the end of the frame, so a second call must not save and destroy
    // again.
    if (closing_) return;
    closing_ = true;
    if (unsaved_) save();
    // The panel underneath comes back when this object goes, at the end of the frame.
    world().Destroy(&gameObject());
}

// ---- Building ------------------------------------------------------------------

void SettingsScreen::buildTabs() {
    core::GameObject* bar = tabs.get();
    if (!bar) return;
    const float share = 1.0f / static_cast<float>(kTabNames.size());
    for (size_t i = 0; i < kTabNames.size(); ++i) {
        const float left = share * static_cast<float>(i);
        core::GameObject* tab = makeRect(world(), *bar, std::string(kTabNames[i]), {left, 0}, {left + share, 1}, {0, 0}, {-8, 0});
        paint(*tab, kTabColour);
        label(world(), *tab, std::string(kTabNames[i]), core::TextAnchor::MiddleCenter);
        // Kept in the order of the Tab values, since an index here is later cast to Tab.
        tabButtons_.emplace_back(tab);
    }
}

SettingsScreen::RowView SettingsScreen::buildRow(const Row& row) {
    RowView view;
    // Placed, and shown or not, by placeRows.
    core::GameObject* object = makeRect(world(), *rows.get(), std::string(row.label), {0, 1}, {1, 1},
                                        {0, 0}, {0, kRowHeight});
    view.object = object;
    view.background = paint(*object, kRowColour);
    const float labelEnd = labelShare(row.kind);
    label(world(), *object, std::string(row.label), core::TextAnchor::MiddleLeft, {0, 0}, {labelEnd, 1});
    switch (row.kind) {
        case RowKind::Slider: {
            core::GameObject* track = makeRect(world(), *object, "Track", {0.5f, 0.35f}, {0.82f, 0.65f}, {0, 0}, {0, 0});
            paint(*track, kTrackColour);
            core::GameObject* fill = makeRect(world(), *track, "Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0});
            view.fill = paint(*fill, kFillColour, false);
            view.fill->imageType = core::ImageType::Filled;
            view.track = track;
            view.value = label(world(), *object, "", core::TextAnchor::MiddleRight, {0.82f, 0}, {1, 1});
            break;
        }
        case RowKind::Binding: {
            core::GameObject* keyCell = makeRect(world(), *object, "Key", {labelEnd, 0.08f}, {0.64f, 0.92f}, {0, 0}, {0, 0});
            view.cells[0] = paint(*keyCell, kCellColour);
            view.value = label(world(), *keyCell, "", core::TextAnchor::MiddleCenter);
            core::GameObject* padCell = makeRect(world(), *object, "Pad", {0.66f, 0.08f}, {1, 0.92f}, {0, 0}, {0, 0});
            view.cells[1] = paint(*padCell, kCellColour);
            view.padCell = padCell;
            view.padValue = label(world(), *padCell, "", core::TextAnchor::MiddleCenter);
            break;
        }
        default: view.value = label(world(), *object, "", core::TextAnchor::MiddleRight, {labelEnd, 0}, {1, 1}); break;
    }
    return view;
}

void SettingsScreen::showTab(Tab tab) {
    tab_ = tab;
    for (RowView& view : views_)
        if (core::GameObject* object = view.object.get()) world().Destroy(object);
    views_.clear();
    scroll_ = 0;
    if (!rows.get()) return;
    for (const Row& row : rowsOf(tab)) views_.push_back(buildRow(row));
    focus_ = std::min(focus_, views_.size() + 1);
    cell_ = 0;
    refresh();
}

// ---- Showing -------------------------------------------------------------------

// The rows that fit under the tabs show, scrolled so the focused one is among them.
void SettingsScreen::placeRows() {
    const RowList list{views_.size(), kRowHeight, kRowHeight + kRowGap, rowsViewport()};
    if (focus_ >= 1 && focus_ <= views_.size()) scroll_ = scrollToShow(list, scroll_, focus_ - 1, revealNeighbours_);
    else scroll_ = clampScroll(list, scroll_);
    for (size_t i = 0; i < views_.size(); ++i) {
        core::GameObject* object = views_[i].object.get();
        if (!object) continue;
        if (auto* rect = object->GetComponent<core::RectTransform>())
            rect->anchoredPosition.y = scroll_ - static_cast<float>(i) * list.pitch;  // the row's top: its pivot
        const bool shown = rowShown(list, scroll_, i);
        if (object->activeSelf() != shown) object->SetActive(shown);
    }
}

// The rows' height in canvas units as the window and the interface size leave it.
float SettingsScreen::rowsViewport() { return shownHeight(world(), gameObject(), rows); }

void SettingsScreen::refresh() {
    placeRows();
    if (const core::Window* window = world().system<core::RenderSystem>().window())
        state_.vsyncGiven = window->vsyncGiven();
    state_.padFaces = world().input.padFaces();
    const std::span<const Row> table = rowsOf(tab_);
    for (size_t i = 0; i < views_.size(); ++i) {
        RowView& view = views_[i];
        const Row& row = table[i];
        const bool focused = focus_ == i + 1;
        if (core::Image* bg = view.background.get()) bg->color = focused ? kFocusColour : kRowColour;
        setText(view.value, valueText(row, state_, 0));
        setText(view.padValue, valueText(row, state_, 1));
        if (core::Image* fill = view.fill.get()) fill->fillAmount = fractionOf(row, state_);
        if (row.kind == RowKind::Binding) {
            for (int cell = 0; cell < 2; ++cell) {
                core::Image* image = view.cells[static_cast<size_t>(cell)].get();
                if (!image) continue;
                const bool waiting = capture_ && capture_->row == i && static_cast<int>(capture_->device) == cell;
                image->color = waiting ? kWaitingColour : (focused && cell_ == cell ? kFocusColour : kCellColour);
            }
        }
    }
    for (size_t t = 0; t < tabButtons_.size(); ++t)
        if (core::GameObject* button = tabButtons_[t].get())
            if (auto* image = button->GetComponent<core::Image>())
                image->color = t == static_cast<size_t>(tab_) ? kTabChosenColour : (focus_ == 0 ? kFocusColour : kTabColour);
    if (core::GameObject* button = back.get())
        if (auto* image = button->GetComponent<core::Image>()) {
            const bool focused = focus_ == views_.size() + 1;
            image->color.a = focused ? 1.0f : 0.75f;
        }
}

// ---- Frame ---------------------------------------------------------------------

void SettingsScreen::Update() {
    if (closing_) return;
    // Unscaled time keeps the click spacing right when the game's clock is slowed or stopped.
    sinceClick_ += world().time.unscaledDeltaTime;
    if (core::Window* window = world().system<core::RenderSystem>().window();
        window && window->fullscreen() != state_.options.fullscreen) {
        // Without this copy the next save would write the old mode back over the one the player
        // just chose.
        state_.options.fullscreen = window->fullscreen();  // F11 pressed meanwhile
        unsaved_ = true;
    }
    // A waiting binding gets the input to itself; otherwise the key being bound would also move
    // the focus or press a row.
    if (capture_) handleCapture();
    else {
        handleKeys();
        if (!closing_) handlePointer();
    }
    if (!closing_) refresh();
}

void SettingsScreen::handleKeys() {
    const core::Input& input = world().input;
    if (anyUp(input, kCloseKeys)) {
        Close();
        return;
    }
    if (input.getKeyDown(core::Key::Tab)) showTab(static_cast<Tab>((static_cast<size_t>(tab_) + 1) % kTabNames.size()));
    using core::MenuDirection;
    if (input.menuStep(MenuDirection::Up) || input.getKeyDown(core::Key::W)) moveFocus(-1);
    if (input.menuStep(MenuDirection::Down) || input.getKeyDown(core::Key::S)) moveFocus(+1);
    // A held direction runs a slider along; a toggle or a tab changes once a push.
    const bool runsOn = focus_ >= 1 && focus_ <= views_.size() && rowsOf(tab_)[focus_ - 1].kind == RowKind::Slider;
    const auto sideways = [&](MenuDirection direction) {
        return runsOn ? input.menuStep(direction) : input.menuPress(direction);
    };
    if (sideways(MenuDirection::Left) || input.getKeyDown(core::Key::A)) adjustFocused(-1);
    if (sideways(MenuDirection::Right) || input.getKeyDown(core::Key::D)) adjustFocused(+1);
    if (anyDown(input, kActivateKeys)) activateFocused();
}

void SettingsScreen::moveFocus(int delta) {
    const int last = static_cast<int>(views_.size()) + 1;
    focus_ = static_cast<size_t>(std::clamp(static_cast<int>(focus_) + delta, 0, last));
    cell_ = 0;
    revealNeighbours_ = true;
}

void SettingsScreen::adjustFocused(int direction) {
    if (focus_ == 0) {
        const int n = static_cast<int>(kTabNames.size());
        // Adding n keeps the remainder from going negative: left from Sound is (0 - 1 + 3) % 3 =
        // 2, which is Display.
        showTab(static_cast<Tab>((static_cast<int>(tab_) + direction + n) % n));
        return;
    }
    if (focus_ > views_.size()) return;
    // Row 0 has focus 1, hence the minus one. The row lives in a constant table, so the reference
    // stays valid when the views are rebuilt.
    const Row& row = rowsOf(tab_)[focus_ - 1];
    if (row.kind == RowKind::Binding) {
        cell_ = std::clamp(cell_ + direction, 0, 1);
        return;
    }
    // Slider steps are applied but not written each time: going from 100 to 75 takes five presses
    // and would otherwise cost five saves. They reach the store with the next save, or in Close.
    if (adjust(row, state_, direction)) changed(row, row.kind != RowKind::Slider);
    if (row.kind == RowKind::Slider) unsaved_ = true;
}

void SettingsScreen::activateFocused() {
    if (focus_ == 0) {
        adjustFocused(+1);
        return;
    }
    if (focus_ > views_.size()) {
        Close();
        return;
    }
    const Row& row = rowsOf(tab_)[focus_ - 1];
    switch (row.kind) {
        case RowKind::Binding: beginCapture(focus_ - 1, cell_ == 0 ? Device::Keyboard : Device::Gamepad); break;
        case RowKind::Defaults:
            state_.options.bindings.restoreDefaults(Device::Keyboard);
            state_.options.bindings.restoreDefaults(Device::Gamepad);
            setText(message, "Keys and buttons are back to their defaults");
            changed(row, true);
            break;
        case RowKind::Slider: break;
        default:
            if (adjust(row, state_, +1)) changed(row, true);
            break;
    }
}

void SettingsScreen::handlePointer() {
    const core::Input& input = world().input;
    core::Ui& ui = world().system<core::Ui>();
    if (dragging_) {
        const Row& row = rowsOf(tab_)[*dragging_];
        if (core::GameObject* track = views_[*dragging_].track.get())
            if (const auto corners = ui.screenCorners(*track)) {
                const float width = (*corners)[1].x - (*corners)[0].x;
                if (width > 0 && setFraction(row, state_, (input.pointerPosition().x - (*corners)[0].x) / width))
                    changed(row, false);
            }
        if (!input.pointerHeld()) {
            dragging_.reset();
            save();
        }
        return;
    }
    for (const core::InputEvent& e : input.events()) {
        if (e.type != core::InputEvent::Type::PointerDown && e.type != core::InputEvent::Type::PointerMove) continue;
        core::GameObject* hit = ui.raycast(e.position);
        if (!hit) continue;
        if (within(hit, back.get())) {
            focus_ = views_.size() + 1;
            if (e.type == core::InputEvent::Type::PointerDown) Close();
            return;
        }
        for (size_t t = 0; t < tabButtons_.size(); ++t)
            if (hit == tabButtons_[t].get() && e.type == core::InputEvent::Type::PointerDown) showTab(static_cast<Tab>(t));
        int cell = 0;
        const std::optional<size_t> index = rowAt(hit, cell);
        if (!index) continue;
        focus_ = *index + 1;
        cell_ = cell;
        revealNeighbours_ = e.type == core::InputEvent::Type::PointerDown;
        if (e.type != core::InputEvent::Type::PointerDown) continue;
        const Row& row = rowsOf(tab_)[*index];
        if (row.kind == RowKind::Slider) dragging_ = *index;
        else activateFocused();
    }
}

std::optional<size_t> SettingsScreen::rowAt(const core::GameObject* hit, int& cell) const {
    // Walks outwards from what was hit. The gamepad cell is inside its row, so it is met first and
    // cell is already 1 when the row is found. Otherwise cell is left as the caller set it.
    for (const core::GameObject* o = hit; o; o = parentOf(*o))
        for (size_t i = 0; i < views_.size(); ++i) {
            if (o == views_[i].padCell.get()) cell = 1;
            if (o == views_[i].object.get()) return i;
        }
    return std::nullopt;
}

// ---- Changing ------------------------------------------------------------------

void SettingsScreen::changed(const Row& row, bool saveNow) {
    // Applied before the click, so that the click is heard at the new volume.
    applyOptions(state_.options, world());
    // A drag can change the value each frame; at 60 frames a second the interval lets a click
    // through about every fifth one.
    if (row.hearsClick && sinceClick_ >= kClickInterval)
        if (core::AudioSource* source = click.get(); source && source->clip) {
            source->PlayOneShot(source->clip);
            sinceClick_ = 0;
        }
    if (saveNow) save();
    else unsaved_ = true;
}

void SettingsScreen::save() {
    core::SettingsStore& store = world().store();
    // Reading the window's place, writing the options and writing the layout share one
    // transaction, so the layout is not stored without the options.
    auto scope = store.transaction();
    // The window's place is the app's to keep; take whatever it last wrote.
    const std::optional<WindowPlace> window = loadOptions(store, world().log()).window;
    GameOptions toSave = state_.options;
    // The place loaded in Start may be out of date by now and would overwrite a newer one.
    toSave.window = window;
    saveOptions(store, toSave);
    keys::setInt(store, keys::Control, state_.control);
    scope.commit();
    unsaved_ = false;
}

void SettingsScreen::beginCapture(size_t row, Device device) {
    // row counts from 0 as in the table, unlike focus_. The frame number lets handleCapture skip
    // the events of the press that began this.
    capture_ = Capture{row, device, world().time.frameCount};
    setText(message, fmt::format("Press the new {} for {} (Backspace cancels)",
                                 device == Device::Keyboard ? "key" : "gamepad button", rowsOf(tab_)[row].label));
}

void SettingsScreen::handleCapture() {
    if (world().time.frameCount == capture_->startedOnFrame) return;  // the press that asked is not the answer
    const Row& row = rowsOf(tab_)[capture_->row];
    for (const core::InputEvent& e : world().input.events()) {
        if (e.type == core::InputEvent::Type::PointerDown) {
            capture_.reset();
            setText(message, "");
            return;
        }
        if (e.type != core::InputEvent::Type::KeyDown) continue;
        if (e.key == core::Key::Backspace) {
            capture_.reset();
            setText(message, "");
            return;
        }
        std::string why;
        if (state_.options.bindings.rebind(row.action, capture_->device, e.key, why)) {
            setText(message, fmt::format("{}: {}", row.label, keyLabel(e.key, state_.padFaces)));
            changed(row, true);
        } else {
            setText(message, why);
        }
        capture_.reset();
        return;
    }
}

// ---- SettingsOpener ------------------------------------------------------------

void SettingsOpener::describe(core::Describe<SettingsOpener>& d) {
    d.field("screen", &SettingsOpener::screen)
        .field("hideWhileOpen", &SettingsOpener::hideWhileOpen)
        .method("Open", &SettingsOpener::Open);
}

void SettingsOpener::Open() {
    if (!screen) return;
    core::GameObject* opened = world().Instantiate(screen);
    if (!opened) return;
    if (auto* settings = opened->GetComponent<SettingsScreen>()) settings->returnTo = hideWhileOpen;
    if (auto* card = opened->GetComponent<ControlsCard>()) card->returnTo = hideWhileOpen;
}

}  // namespace options
