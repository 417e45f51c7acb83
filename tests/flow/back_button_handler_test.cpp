// The back key's records, on panels built in code.
#include "support/test_world.hpp"

#include "core/input/input.hpp"
#include "core/objects/game_object.hpp"
#include "core/engine/device.hpp"
#include "flow/back_button_handler.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// One record of the handler under test, written with panel names. A row such as {"A", "B"} leaves
// isDisable false; only the row that expects the back button to vanish sets it.
struct Step {
    const char* from;
    const char* to;
    bool isDisable = false;
};

struct Case {
    const char* what;
    std::vector<Step> records;
    std::vector<const char*> activeBefore;
    bool backButtonShown = true;
    std::vector<const char*> activeAfter;
    bool backButtonAfter = true;
    bool quits = false;
    bool heldByAScreenOver = false;  // a screen opened over the menus holds the back key
};

TEST(BackButtonHandler, OnePressWalksTheRecordsInOrder) {
    const std::vector<Case> cases{
        {"one step", {{"A", "B"}}, {"A"}, true, {"B"}},
        {"a record shown by an earlier one fires too", {{"A", "B"}, {"B", "C"}}, {"A"}, true, {"C"}},
        {"a later record's panel comes first: one step", {{"B", "C"}, {"A", "B"}}, {"A"}, true, {"B"}},
        {"back to the first panel hides the button", {{"A", "B", true}}, {"A"}, true, {"B"}, false},
        {"nothing matches: nothing changes", {{"C", "A"}}, {"B"}, true, {"B"}},
        {"the button hidden: the game quits", {{"A", "B"}}, {"A"}, false, {"A"}, false, true},
        {"a screen over the menus holds the key: no step", {{"A", "B"}}, {"A"}, true, {"A"}, true, false, true},
        {"a screen over the first panel holds the key: no quitting", {{"A", "B"}}, {"A"}, false, {"A"}, false, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TestWorld tw;
        core::ScriptedInput script;
        tw->input.setSource(&script);
        std::map<std::string, core::GameObject*> panels;
        for (const char* name : {"A", "B", "C"}) panels[name] = tw->createObject(name);
        for (auto& [name, panel] : panels) panel->SetActive(false);
        for (const char* name : c.activeBefore) panels[name]->SetActive(true);
        core::GameObject* backButton = tw->createObject("BackButton");
        backButton->SetActive(c.backButtonShown);
        auto* handler = tw->createObject("Menu")->AddComponent<BackButtonHandler>();
        handler->backButton = backButton;
        for (const Step& s : c.records) handler->MenusCombinations.push_back({panels[s.from], panels[s.to], s.isDisable});

        if (c.heldByAScreenOver) tw->input.holdBackKey(true);
        script.keyPress(2, core::Key::Escape, 3);
        tw->stepFrames(4);
        std::vector<std::string> active;
        for (auto& [name, panel] : panels)
            if (panel->activeSelf()) active.push_back(name);
        EXPECT_EQ(active, std::vector<std::string>(c.activeAfter.begin(), c.activeAfter.end()));
        EXPECT_EQ(backButton->activeSelf(), c.backButtonAfter);
        EXPECT_EQ(tw->system<core::Device>().quitRequested(), c.quits);
        tw->input.setSource(nullptr);
    }
}

}  // namespace
