// The consent gate and the splash of the real build list.
#include "flow/menu_world.hpp"

#include "core/objects/world.hpp"
#include "persistence/keys.hpp"

#include <vector>

namespace {

using flow_test::MenuWorld;

// Three idle seconds show that no timer dismisses the panel. Continue then has two effects, both
// checked: the scene moves on and the consent is stored as 1.
TEST(Consent, AFreshStoreWaitsOnThePanelUntilContinue) {
    MenuWorld m;
    ASSERT_TRUE(m.start("PrivacyPolicy"));
    m.world().stepSeconds(3);
    EXPECT_TRUE(m.shown("ConsentCanvas/PrivacyPanel"));
    EXPECT_EQ(m.focused(), "Continue") << "the keyboard starts on the way forward";
    ASSERT_TRUE(m.tap("ConsentCanvas/PrivacyPanel/Card/Continue"));
    EXPECT_EQ(m.world().activeScene().name, "Splash");
    EXPECT_EQ(keys::getInt(m.store(), keys::PolicyAgreed), 1);
}

// Consent is an exact match with 1, not any non-zero value: 5 and -1 must stop at the panel just
// as 0 does.
TEST(Consent, OnlyAStoredOnePassesStraightOn) {
    struct Case {
        int stored;
        bool passes;
    };
    for (const Case& c : std::vector<Case>{{1, true}, {0, false}, {5, false}, {-1, false}}) {
        // The value goes into the store through the constructor's callback, so it is there before
        // start() brings up the scene that reads it.
        MenuWorld m([&](core::SettingsStore& s) { keys::setInt(s, keys::PolicyAgreed, c.stored); });
        ASSERT_TRUE(m.start("PrivacyPolicy"));
        EXPECT_EQ(m.world().activeScene().name, c.passes ? "Splash" : "PrivacyPolicy") << c.stored;
        if (c.passes) {
            EXPECT_EQ(m.world().scenesLoaded(), (std::vector<std::string>{"PrivacyPolicy", "Splash"}))
                << "the switch comes at the end of the first frame";
        }
    }
}

// Each way out runs in its own world, so a quit request can only come from the route being tried.
TEST(Consent, QuitThePrivacyPageAndTheBackKey) {
    MenuWorld quit;
    ASSERT_TRUE(quit.start("PrivacyPolicy"));
    ASSERT_TRUE(quit.tap("ConsentCanvas/PrivacyPanel/Card/Quit"));
    EXPECT_TRUE(quit.quitRequested());

    MenuWorld back;
    ASSERT_TRUE(back.start("PrivacyPolicy"));
    back.press(core::Key::Escape);
    EXPECT_TRUE(back.quitRequested()) << "the back key quits like the Quit button";

    MenuWorld page;
    ASSERT_TRUE(page.start("PrivacyPolicy"));
    ASSERT_TRUE(page.tap("ConsentCanvas/PrivacyPanel/Card/Privacy"));
    auto& device = page.world().system<core::Device>();
    // The expected address is read from the device's settings, so the test follows the
    // configuration. Comparing the whole list also shows that one tap opens one page.
    EXPECT_EQ(device.openedUrls(), std::vector<std::string>{device.settings().get("privacyPageUrl")});
    EXPECT_FALSE(page.quitRequested());
    EXPECT_EQ(page.world().activeScene().name, "PrivacyPolicy");
    // Opening the privacy page is not agreement: the stored value stays 0, which the gate does not
    // let through.
    EXPECT_EQ(keys::getInt(page.store(), keys::PolicyAgreed), 0);
}

// The splash has two ways on, a timer and a touch. Each gets its own world because the menu can be
// entered only once from a given splash.
TEST(Splash, TheMenuLoadsTwoSecondsInOrAtOnceOnATouch) {
    MenuWorld wait;
    ASSERT_TRUE(wait.start("Splash"));
    EXPECT_EQ(wait.world().system<core::Device>().sleepTimeout(), core::kSleepNever);
    // Still on the splash at 1.9 s and on the menu within 0.2 s more: together these pin the
    // switch between 1.9 and 2.1 s.
    wait.world().stepSeconds(1.9);
    EXPECT_EQ(wait.world().activeScene().name, "Splash");
    EXPECT_TRUE(wait.stepUntil(0.2, [&] { return wait.world().activeScene().name == "MainMenu"; }))
        << "\"Mainmenu\" is the menu scene whatever the letter case";

    MenuWorld touch;
    ASSERT_TRUE(touch.start("Splash"));
    touch.world().stepSeconds(0.5);
    // The script counts absolute frames, so the touch is placed relative to the current count, one
    // frame ahead, where the next step can still meet it.
    const int64_t frame = touch.world().time.frameCount + 1;
    touch.script.tap(frame, {288, 512}, frame + 20);  // a finger held a third of a second
    EXPECT_TRUE(touch.stepUntil(0.5, [&] { return touch.world().activeScene().name == "MainMenu"; }));
    // The touch lands just after 0.5 s, so arriving before 1.0 s rules out the two-second timer as
    // the cause.
    EXPECT_LT(touch.world().time.unscaledTime, 1.0);
    EXPECT_EQ(touch.world().scenesLoaded(), (std::vector<std::string>{"Splash", "MainMenu"}))
        << "a held finger asks every frame; the menu loads once";
}

// PadBack is pressed here and Escape on the consent page, so the two tests cover different keys
// for the same way out.
TEST(Splash, HoldingTheBackKeyQuits) {
    MenuWorld m;
    ASSERT_TRUE(m.start("Splash"));
    m.press(core::Key::PadBack);
    EXPECT_TRUE(m.quitRequested());
}

}  // namespace
