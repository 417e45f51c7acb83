#include "core/platform/window.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// What a player's browser, started later, inherits must be what the player had.
TEST(NoComposeTable, HoldsWhileItLivesAndLeavesAPlayersOwnFileAlone) {
    const char* original = std::getenv("XCOMPOSEFILE");
    const std::string kept = original ? original : "";
    struct Case {
        const char* players;  // null: none set
        const char* whileHeld;
    };
    for (const Case c : {Case{nullptr, "/dev/null"}, Case{"/home/player/.XCompose", "/home/player/.XCompose"}}) {
        SCOPED_TRACE(c.players ? c.players : "none");
        if (c.players) setenv("XCOMPOSEFILE", c.players, 1);
        else unsetenv("XCOMPOSEFILE");
        {
            const core::NoComposeTable noComposeTable;
            EXPECT_STREQ(std::getenv("XCOMPOSEFILE"), c.whileHeld);
        }
        EXPECT_STREQ(std::getenv("XCOMPOSEFILE"), c.players);
    }
    if (original) setenv("XCOMPOSEFILE", kept.c_str(), 1);
    else unsetenv("XCOMPOSEFILE");
}

}  // namespace
