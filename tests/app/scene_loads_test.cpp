// --check-assets holds every scene a component loads against the build list.
#include "support/asset_folder.hpp"
#include "support/test_world.hpp"

#include "app/check_assets.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One asset folder to check; `clean` says whether the checker should find nothing wrong in it.
struct Case {
    const char* what;
    const char* buildList;
    std::string gate;  // the objects of the scene "Gate"
    bool clean;
};

TEST(CheckAssets, EverySceneThatIsLoadedMustBeInTheBuildList) {
    // Stops inside the open "level" string; a row adds the scene name and the closing brackets,
    // giving "level": "run"}]} in the first one. That row is clean although the list says "Run",
    // so letter case does not count.
    const std::string loading = R"({"name": "Panel", "components": [{"type": "Loading", "autoload": true, "level": ")";
    // A loading panel is held to the list only when it has autoload set. The consent gate needs a
    // scene listed after its own, and the splash needs the main menu listed.
    const std::vector<Case> cases{
        {"a loading panel towards a listed scene", R"({"scenes": ["Gate", "Run"]})",
         loading + R"(run"}]})", true},
        {"a loading panel towards nowhere", R"({"scenes": ["Gate", "Run"]})", loading + R"(Nowhere"}]})",
         false},
        {"a loading panel that never loads", R"({"scenes": ["Gate"]})",
         R"({"name": "Panel", "components": [{"type": "Loading", "level": "Nowhere"}]})", true},
        {"the consent gate with a scene after it", R"({"scenes": ["Gate", "Run"]})",
         R"({"name": "Gate", "components": [{"type": "PrivacyPolicyController"}]})", true},
        {"the consent gate last in the list", R"({"scenes": ["Run", "Gate"]})",
         R"({"name": "Gate", "components": [{"type": "PrivacyPolicyController"}]})", false},
        {"a splash without the menu", R"({"scenes": ["Gate", "Run"]})",
         R"({"name": "Splash", "components": [{"type": "SpalshScreen2"}]})", false},
        {"a splash and the menu in another letter case", R"({"scenes": ["Gate", "MAINMENU"]})",
         R"({"name": "Splash", "components": [{"type": "SpalshScreen2"}]})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each row, so no scene or list is carried over from the one before.
        testing_support::AssetFolder folder(c.buildList);
        folder.write("scenes/Gate.json", std::string(R"({"objects": [)") + c.gate + "]}");
        // Run and MAINMENU exist as files in every row, listed or not, so for these two the build
        // list alone decides.
        folder.write("scenes/Run.json", R"({"objects": []})");
        folder.write("scenes/MAINMENU.json", R"({"objects": []})");
        testing_support::TestWorld tw(folder.options());
        // Compares only whether there were failures, not how many; the trace above names the row
        // that went wrong.
        EXPECT_EQ(app::checkAssets(*tw) == 0, c.clean);
    }
}

}  // namespace
