#include "core/platform/log.hpp"
#include "core/input/sdl_input.hpp"
#include "core/platform/window.hpp"
#include "support/window_child.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

TEST(EmulatedTilt, RampsToFullTiltInAQuarterSecondAndBack) {
    float tilt = 0;
    for (int frame = 0; frame < 15; ++frame) tilt = core::SdlInput::rampTilt(tilt, 1, 1.0f / 60);
    EXPECT_NEAR(tilt, 1, 1e-5f) << "15 frames at 60 Hz is the quarter second";
    EXPECT_NEAR(core::SdlInput::rampTilt(1, 0, 1.0f / 60), 1 - 4.0f / 60, 1e-5f);
    EXPECT_EQ(core::SdlInput::rampTilt(-0.1f, 0, 1), 0) << "never overshoots";
    EXPECT_NEAR(core::SdlInput::rampTilt(0, -1, 5), -0.4f, 1e-5f) << "a stall moves it by 0.1 s worth";
    EXPECT_EQ(core::SdlInput::rampTilt(0.5f, 1, -1), 0.5f) << "a clock going backwards moves nothing";
}

TEST(PadFaces, PadsSdlCallPlayStationTypesShowShapesAndEveryOtherLetters) {
    struct Case {
        SDL_GameControllerType type;
        core::PadFaces faces;
    };
    for (const Case& c : {Case{SDL_CONTROLLER_TYPE_PS3, core::PadFaces::Shapes}, Case{SDL_CONTROLLER_TYPE_PS4, core::PadFaces::Shapes},
                          Case{SDL_CONTROLLER_TYPE_PS5, core::PadFaces::Shapes}, Case{SDL_CONTROLLER_TYPE_XBOX360, core::PadFaces::Letters},
                          Case{SDL_CONTROLLER_TYPE_XBOXONE, core::PadFaces::Letters},
                          Case{SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO, core::PadFaces::Letters},
                          Case{SDL_CONTROLLER_TYPE_UNKNOWN, core::PadFaces::Letters}})
        EXPECT_EQ(core::padFacesOf(c.type), c.faces) << c.type;
}

// SDL events through the live source. Each case runs in a child process that
// leaves with _Exit: the GL driver and D-Bus keep allocations until exit, and
// the leak check of this program is not the place for theirs. Needs a display
// (scripts/test runs the tests under xvfb-run).
class LiveInput {
public:
    // Empty when the window could be had; the reason otherwise.
    std::string open() {
        std::string error;
        window = core::Window::open({}, log, error);
        if (!window) return error;
        input = std::make_unique<core::SdlInput>(*window);
        poll(0);
        return {};
    }
    void push(SDL_Event e) { SDL_PushEvent(&e); }
    void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        push(e);
    }
    std::string poll(int64_t frame) {
        std::vector<core::InputEvent> out;
        input->poll(frame, out);
        std::string lines;
        for (const core::InputEvent& e : out) {
            lines += core::ScriptedInput::format(e) + "\n";
            if (e.type == core::InputEvent::Type::FocusLost) lostFocus = true;
        }
        return lines;
    }

    core::Log log;
    std::unique_ptr<core::Window> window;
    std::unique_ptr<core::SdlInput> input;
    bool lostFocus = false;
};

// Other tests open windows beside this one, and a window that loses the focus
// lets go of every key and stick; a case that failed while that happened runs again.
void inChild(const std::function<std::string(LiveInput&)>& scenario) {
    testing_support::inChild([&]() -> std::string {
        LiveInput live;
        if (std::string failure = live.open(); !failure.empty()) return failure;
        for (int attempt = 1;; ++attempt) {
            live.lostFocus = false;
            std::string failure = scenario(live);
            if (failure.empty() || !live.lostFocus || attempt == 5) return failure;
        }
    });
}

TEST(LiveInputTest, KeysMouseAndQuitBecomeInputEvents) {
    inChild([](LiveInput& live) -> std::string {
        live.key(SDL_SCANCODE_3, true);
        live.key(SDL_SCANCODE_3, true);    // no new press without a release
        live.key(SDL_SCANCODE_F11, true);  // the window's own: fullscreen
        SDL_Event click{};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.x = 100;
        click.button.y = 200;
        live.push(click);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        live.push(quit);
        live.push(quit);
        const core::Vec2 at = core::Vec2(100, 200) * live.window->pixelsPerPoint();
        const std::string expected = "7 keydown 3\n" + core::ScriptedInput::format({7, core::InputEvent::Type::PointerDown,
                                                                                     core::Key::None, at}) +
                                     "\n7 quit\n";
        const std::string got = live.poll(7);
        return got == expected ? "" : "expected\n" + expected + "got\n" + got;
    });
}

TEST(LiveInputTest, TheLeftStickArrivesWholeOnceAFrameAtItsLastReading) {
    inChild([](LiveInput& live) -> std::string {
        const auto axis = [&](Uint8 which, Sint16 value) {
            SDL_Event e{};
            e.type = SDL_CONTROLLERAXISMOTION;
            e.caxis.axis = which;
            e.caxis.value = value;
            live.push(e);
        };
        axis(SDL_CONTROLLER_AXIS_LEFTY, 10000);
        axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
        axis(SDL_CONTROLLER_AXIS_RIGHTY, -32768);  // the right stick is not the menus'
        const std::string got = live.poll(3);
        if (got.find("3 stick 0 1\n") == std::string::npos) return "expected one \"3 stick 0 1\", got\n" + got;
        const std::string again = live.poll(4);
        return again.find("stick") == std::string::npos ? "" : "a stick that did not move was said again:\n" + again;
    });
}

TEST(LiveInputTest, SteeringKeysTiltTheDeviceWithoutAnAccelerometer) {
    inChild([](LiveInput& live) -> std::string {
        if (live.input->hasAccelerometer()) return {};
        live.key(SDL_SCANCODE_D, true);
        if (live.poll(1).rfind("1 keydown D\n", 0) != 0) return "no key press";
        // The ramp runs on the wall clock (its steps are tested above); the
        // first step arrives once a millisecond has passed.
        for (int64_t frame = 2; frame < 10'000'000; ++frame) {
            const std::string lines = live.poll(frame);
            if (live.lostFocus) return "the window lost the focus";
            const size_t tilt = lines.find(" tilt ");
            if (tilt == std::string::npos) continue;
            const float x = std::stof(lines.substr(tilt + 6));
            if (x <= 0 || x > 1) return "tilted to " + std::to_string(x);
            live.key(SDL_SCANCODE_D, false);
            return live.poll(frame + 1).rfind(std::to_string(frame + 1) + " keyup D\n", 0) == 0 ? "" : "no release";
        }
        return "the tilt never moved";
    });
}

}  // namespace
