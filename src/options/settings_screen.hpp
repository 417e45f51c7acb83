#pragma once
// The settings screen: sound, controls and display options on three tabs,
// worked by mouse, keyboard and gamepad. Every change takes effect at once;
// the store is written when a change is complete (a slider let go, a key
// bound) and when the screen closes. The template (prefabs/settings/) holds
// the frame; the rows are built here from the table in settings_rows.hpp.
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/prefab.hpp"
#include "core/ui/text.hpp"
#include "options/settings_rows.hpp"

#include <array>
#include <optional>
#include <vector>

namespace core {
class AudioSource;
class Image;
}  // namespace core

namespace options {

class SettingsScreen : public core::Behaviour {
public:
    core::Ref<core::GameObject> tabs;  // the tab buttons are built inside
    core::Ref<core::GameObject> rows;  // and the rows
    core::Ref<core::GameObject> back;  // the button that closes the screen
    core::Ref<core::Text> location;    // where the save is kept
    core::Ref<core::Text> version;
    core::Ref<core::Text> message;     // waiting for a key, or why a key was refused
    core::Ref<core::AudioSource> click;
    // Hidden while the screen shows and shown again when it closes (the menu
    // or pause panel it was opened from).
    core::Ref<core::GameObject> returnTo;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Close();

    static void describe(core::Describe<SettingsScreen>& d);

private:
    struct RowView {
        core::Ref<core::GameObject> object;
        core::Ref<core::Image> background;
        core::Ref<core::Text> value;
        core::Ref<core::GameObject> padCell;  // bindings: the gamepad half
        core::Ref<core::Text> padValue;
        std::array<core::Ref<core::Image>, 2> cells;  // bindings: key, gamepad
        core::Ref<core::Image> fill;          // sliders
        core::Ref<core::GameObject> track;
    };
    struct Capture {
        size_t row;
        Device device;
        int64_t startedOnFrame;
    };

    void showTab(Tab tab);
    void buildTabs();
    RowView buildRow(const Row& row);
    void refresh();
    void placeRows();
    float rowsViewport();
    void handleKeys();
    void handlePointer();
    void handleCapture();
    void moveFocus(int delta);
    void adjustFocused(int direction);
    void activateFocused();
    void changed(const Row& row, bool saveNow);
    void save();
    void beginCapture(size_t row, Device device);
    std::optional<size_t> rowAt(const core::GameObject* hit, int& cell) const;

    SettingsState state_;
    Tab tab_ = Tab::Sound;
    std::vector<core::Ref<core::GameObject>> tabButtons_;
    std::vector<RowView> views_;
    // 0 is the tab bar, 1 … rows the rows, rows + 1 the back button.
    size_t focus_ = 1;
    int cell_ = 0;  // bindings: 0 the key, 1 the gamepad button
    // How far the rows are scrolled up, in canvas units; a focus moved by a
    // key or a press also shows the rows beside it, one under a resting pointer does not.
    float scroll_ = 0;
    bool revealNeighbours_ = true;
    std::optional<Capture> capture_;
    std::optional<size_t> dragging_;
    bool unsaved_ = false;
    bool closing_ = false;
    float sinceClick_ = 1;
    bool rawKeysBefore_ = false;
    bool holdsBackKey_ = false;
};

// Opens the settings screen, or the controls card, over the panel it was pressed on.
class SettingsOpener : public core::Behaviour {
public:
    core::Prefab screen;
    core::Ref<core::GameObject> hideWhileOpen;

    void Open();

    static void describe(core::Describe<SettingsOpener>& d);
};

}  // namespace options
