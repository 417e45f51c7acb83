// The settings screen driven by keys as a player would: a volume heard at
// once and kept, a binding refused because another action holds the key, a
// binding taken, and the panel underneath back on leaving.
#include "core/audio/audio.hpp"
#include "core/objects/assets.hpp"
#include "core/objects/load_context.hpp"
#include "core/ui/text.hpp"
#include "core/ui/ui_image.hpp"
#include "core/ui/ui_system.hpp"
#include "options/game_options.hpp"
#include "options/settings_screen.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

namespace {

using core::Key;

struct OpenScreen {
    OpenScreen() {
        tw->input.setSource(&script);
        tw->loadSceneNow("demo");
        panel = tw->createObject("PausePanel");
        auto* opener = tw->createObject("Settings")->AddComponent<options::SettingsOpener>();
        core::LoadContext ctx(&tw->assets(), "settings test");
        opener->screen.asset = tw->assets().prefab("settings/settings_panel", ctx);
        opener->hideWhileOpen = panel;
        opener->Open();
        tw->stepFrames(1);
    }
    void press(Key key) {
        const int64_t next = tw->time.frameCount + 1;
        script.keyPress(next, key, next + 1);
        tw->stepFrames(2);
    }
    std::string message() {
        for (auto* text : tw->FindObjectsOfType<core::Text>())
            if (text->gameObject().name == "Message") return text->text;
        return {};
    }

    testing_support::TestWorld tw;
    core::ScriptedInput script;
    core::GameObject* panel = nullptr;
};

TEST(SettingsScreen, ChangesTakeEffectAtOnceRefuseAHeldKeyAndAreKeptOnLeaving) {
    OpenScreen s;
    ASSERT_FALSE(s.panel->activeSelf()) << "the pause panel hides under the screen";
    EXPECT_TRUE(s.tw->input.tuning.rawKeys);

    // Focus starts on the master volume.
    s.press(Key::LeftArrow);
    s.press(Key::LeftArrow);
    EXPECT_FLOAT_EQ(s.tw->system<core::Audio>().mix.master, 0.9f) << "heard before it is saved";

    s.press(Key::Tab);  // controls: steering, two sliders, rumble, then the bindings
    for (int i = 0; i < 10; ++i) s.press(Key::DownArrow);
    s.press(Key::Return);
    s.press(Key::Digit1);
    EXPECT_EQ(s.message(), "1 is already used by Gun front left");
    EXPECT_EQ(s.tw->input.tuning.keys(Key::Space), Key::Space) << "nitrous keeps its key";

    s.press(Key::Return);
    s.press(Key::N);
    EXPECT_EQ(s.tw->input.tuning.keys(Key::N), Key::Space) << "N now fires the nitrous";
    EXPECT_EQ(s.tw->input.tuning.keys(Key::Space), Key::None);

    s.press(Key::Escape);
    EXPECT_TRUE(s.panel->activeSelf());
    EXPECT_FALSE(s.tw->input.tuning.rawKeys);
    const options::GameOptions kept = options::loadOptions(*s.tw.store, s.tw.log);
    EXPECT_EQ(kept.masterVolume, 90);
    EXPECT_EQ(kept.bindings.bound(options::Action::Nitrous, options::Device::Keyboard), Key::N);
}

// The stick works the screen as the arrows do: held on a slider it runs the
// value along; on a toggle one push flips it once however long it is held.
TEST(SettingsScreen, TheStickRunsASliderAlongButFlipsAToggleOncePerPush) {
    OpenScreen s;
    const auto hold = [&](core::Vec2 stick, int frames) {
        s.script.stick(s.tw->time.frameCount + 1, stick);
        s.tw->stepFrames(frames);
        s.script.stick(s.tw->time.frameCount + 1, {0, 0});
        s.tw->stepFrames(2);
    };
    hold({-0.9f, 0}, 40);  // on the master volume: a step, then repeats at 24, 30 and 36 frames
    EXPECT_FLOAT_EQ(s.tw->system<core::Audio>().mix.master, 0.8f);
    for (int i = 0; i < 3; ++i) hold({0, 0.9f}, 1);  // down to Mute
    hold({0.9f, 0}, 60);
    EXPECT_TRUE(s.tw->system<core::Audio>().mix.muted) << "flipped once, not back and forth";

    s.press(Key::Tab);
    for (int i = 0; i < 5; ++i) s.press(Key::UpArrow);    // up to the tabs
    for (int i = 0; i < 4; ++i) s.press(Key::DownArrow);  // steering, two sliders, then rumble
    EXPECT_TRUE(s.tw->input.rumble.enabled()) << "on by default";
    s.press(Key::Return);
    EXPECT_FALSE(s.tw->input.rumble.enabled());
    EXPECT_FALSE(options::loadOptions(*s.tw.store, s.tw.log).rumble) << "kept like the other options";
}

// At the largest interface size the controls' rows outgrow the screen: they
// scroll, only whole rows above the footer show, and the focused row is always
// one of them, walking down to the last and back up.
TEST(SettingsScreen, AtTheLargestInterfaceSizeTheRowsScrollAndTheFocusedRowStaysInView) {
    OpenScreen s;
    core::Ui& ui = s.tw->system<core::Ui>();
    ui.uiScale = 1.5f;
    s.press(Key::Tab);
    core::GameObject* rows = nullptr;
    core::GameObject* back = nullptr;
    for (auto* screen : s.tw->FindObjectsOfType<options::SettingsScreen>()) {
        rows = screen->rows.get();
        back = screen->back.get();
    }
    ASSERT_TRUE(rows && back);
    const auto area = ui.screenCorners(*rows);
    const auto footer = ui.screenCorners(*back);
    ASSERT_TRUE(area && footer);
    const auto shownRows = [&] {
        std::vector<core::GameObject*> shown;
        for (core::Transform* row : rows->transform.children())
            if (row->gameObject().activeSelf() && !row->gameObject().isDestroying()) shown.push_back(&row->gameObject());
        return shown;
    };
    ASSERT_LT(shownRows().size(), rows->transform.children().size()) << "the rows do not all fit: some wait below";
    const auto expectWhole = [&](const std::string& when) {
        for (core::GameObject* row : shownRows()) {
            const auto c = ui.screenCorners(*row);
            ASSERT_TRUE(c) << when;
            EXPECT_GE((*c)[0].y, (*area)[0].y - 1) << row->name << " above the rows' area, " << when;
            EXPECT_LE((*c)[2].y, (*area)[2].y + 1) << row->name << " under the footer, " << when;
        }
    };
    const auto focusedRowShown = [&] {
        for (core::GameObject* row : shownRows())
            if (auto* image = row->GetComponent<core::Image>(); image && image->color.a > 0.3f) return true;
        return false;
    };
    const size_t count = options::rowsOf(options::Tab::Controls).size();
    for (size_t i = 1; i < count; ++i) {
        s.press(Key::DownArrow);
        expectWhole("going down to row " + std::to_string(i));
        EXPECT_TRUE(focusedRowShown()) << "row " << i << " has the focus off screen";
    }
    EXPECT_FALSE(shownRows().empty());
    EXPECT_EQ(shownRows().back()->name, "Default keys and buttons") << "the last row is reached";
    for (size_t i = count - 1; i-- > 0;) {
        s.press(Key::UpArrow);
        EXPECT_TRUE(focusedRowShown()) << "row " << i << " has the focus off screen on the way up";
    }
    EXPECT_EQ(shownRows().front()->name, "Steering");
}
// The vertical sync row shows what the driver gave, which is not always the wish.
TEST(SettingsRows, VerticalSyncShowsWhatTheDriverGave) {
    const options::Row* vsync = nullptr;
    for (const options::Row& row : options::rowsOf(options::Tab::Display))
        if (row.flag == &options::GameOptions::vsync) vsync = &row;
    ASSERT_NE(vsync, nullptr);
    struct Case {
        bool wanted;
        std::optional<bool> given;
        const char* shown;
    };
    const Case cases[] = {
        {true, true, "On"},
        {false, false, "Off"},
        {true, false, "Off (not available)"},
        {false, true, "On (the driver's choice)"},
        {true, std::nullopt, "On"},  // no window: the wish is all there is
    };
    for (const Case& c : cases) {
        options::SettingsState state;
        state.options.vsync = c.wanted;
        state.vsyncGiven = c.given;
        EXPECT_EQ(options::valueText(*vsync, state), c.shown);
    }
}

}  // namespace
