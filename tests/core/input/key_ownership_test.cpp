// A key press acted on has one owner: whoever took it (a way back on screen)
// or the modal overlay it closed. The readers after it see neither the press
// nor its release, however long the key is held, and the next press is
// everyone's again.
#include "core/input/input.hpp"

#include <gtest/gtest.h>

namespace {

using core::InputEvent;
using core::Key;

struct Frames {
    core::Input input;
    core::ScriptedInput script;
    int64_t frame = 0;

    Frames() { input.setSource(&script); }
    void poll() { input.poll(++frame, 1.0f / 60); }
    void at(int64_t f, InputEvent::Type type) { script.add({f, type, Key::Escape}); }
};

enum class Owner { TakenOnScreen, ClosedOverlay };

TEST(KeyOwnership, TheReleaseOfAPressActedOnReachesNobodyElse) {
    for (const Owner owner : {Owner::TakenOnScreen, Owner::ClosedOverlay})
        for (const int heldFrames : {0, 1, 5}) {
            SCOPED_TRACE(testing::Message() << (owner == Owner::TakenOnScreen ? "taken" : "overlay") << ", held "
                                            << heldFrames);
            Frames f;
            f.at(1, InputEvent::Type::KeyDown);
            f.at(1 + heldFrames, InputEvent::Type::KeyUp);
            f.at(10, InputEvent::Type::KeyDown);
            f.at(10, InputEvent::Type::KeyUp);
            if (owner == Owner::ClosedOverlay) f.input.setModal(true);
            f.poll();
            if (owner == Owner::TakenOnScreen) f.input.takeKeyDown(Key::Escape);
            else f.input.setModal(false);  // the press closed it
            int seen = 0;
            for (;;) {
                seen += f.input.getKeyDown(Key::Escape) + f.input.getKeyUp(Key::Escape);
                if (f.frame == 9) {
                    EXPECT_EQ(seen, 0);
                }
                if (f.frame == 10) break;
                f.poll();
            }
            EXPECT_EQ(seen, 2) << "the next press and its release are everyone's";
        }
}

}  // namespace
