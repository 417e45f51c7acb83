#include "layout/include_rules.hpp"
#include "support/asset_folder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(IncludeRules, TheSourcesIncludeOnlyAlongTheAllowedEdges) {
    const fs::path src = fs::path(DM_ASSET_DIR).parent_path() / "src";
    std::vector<std::string> problems;
    const layout::IncludeRules rules = layout::parseIncludeRules(readFile(src / "include_rules.txt"), "src/include_rules.txt", problems);
    EXPECT_FALSE(rules.edges.empty());
    EXPECT_FALSE(rules.coreLayers.empty());
    for (const std::string& p : layout::checkIncludes(src, rules)) problems.push_back(p);
    for (const std::string& p : problems) ADD_FAILURE() << p;
}

TEST(IncludeRules, EachBadIncludeIsOneLineNamingTheFileAndTheEdge) {
    testing_support::AssetFolder tree;  // a throwaway folder; only its src/ is used
    std::vector<std::string> problems;
    const layout::IncludeRules rules = layout::parseIncludeRules(
        "# comment\n\nhud -> run: the HUD reads the vehicle\npublic core/objects/world.hpp\nhud => zombies\n"
        "layer math: values\nlayer objects, input: the frame\nlayer render: drawing\n",
        "rules.txt", problems);
    tree.write("src/core/objects/world.hpp", "#pragma once\n#include \"core/math/math.hpp\"\n#include \"hud/hud.hpp\"\n");
    tree.write("src/core/objects/world.cpp",
               "#include \"core/objects/world.hpp\"\n"
               "#include \"scheduler.hpp\"\n"
               "#include \"core/render/renderer.hpp\"\n"
               "#include \"core/input/input.hpp\"\n"
               "#include \"core/audio/audio.hpp\"\n");
    tree.write("src/core/render/renderer.cpp", "#include \"core/objects/world.hpp\"\n#include \"core/math/math.hpp\"\n");
    tree.write("src/hud/hud.cpp",
               "#include \"hud/hud.hpp\"\n"
               "#include \"run/car.hpp\"\n"
               "#include \"zombies/zombie.hpp\"\n"
               "#include \"core/objects/world.hpp\"\n"
               "#include \"core/render/gl_api.hpp\"\n"
               "#include <vector>\n");
    tree.write("src/run/car.hpp",
               "#pragma once\n// a comment\n#include \"run/wheel.hpp\"\nnamespace run {}\n#include \"run/late.hpp\"\n");
    tree.write("src/run/car.cpp", "void f();\n#include \"run/car.hpp\"\n");
    tree.write("src/app/main.cpp", "#include \"zombies/zombie.hpp\"\n#include \"core/render/gl_api.hpp\"\n");
    for (const std::string& p : layout::checkIncludes(tree.root / "src", rules)) problems.push_back(p);

    const std::vector<std::string> expected = {
        "rules.txt:5: expected \"from -> to: why\", \"public core/area/name.hpp\" or \"layer area, ...: why\"",
        "src/core/objects/world.cpp:3: core/objects -> core/render: runs up the core layers (render is above objects in "
        "include_rules.txt)",
        "src/core/objects/world.cpp:4: core/objects -> core/input: areas of one layer do not include each other",
        "src/core/objects/world.cpp:5: core/objects -> core/audio: core/audio is in no layer (add it to include_rules.txt)",
        "src/core/objects/world.hpp:3: core -> hud: core includes no game header",
        "src/hud/hud.cpp:3: hud -> zombies: not an allowed edge (add it to include_rules.txt with its reason)",
        "src/hud/hud.cpp:5: hud -> core/render/gl_api.hpp: not a public core header (listed as \"public\" in "
        "include_rules.txt)",
        "src/run/car.hpp:5: include after code; includes go at the top",
    };
    EXPECT_EQ(problems, expected);
}

TEST(IncludeRules, AnEdgeThatClosesACircleOfGameFoldersIsOneLine) {
    std::vector<std::string> problems;
    layout::parseIncludeRules("hud -> run: the HUD reads the vehicle\n"
                              "zombies -> hud: kills show on the HUD\n"
                              "run -> zombies: the vehicle counts the zombies\n"
                              "run -> sound: the vehicle plays its engine\n"
                              "flow -> ads: the ads between scenes\n"
                              "ads -> flow: an ad's end moves the scene on\n",
                              "rules.txt", problems);
    const std::vector<std::string> expected = {
        "rules.txt:6: ads -> flow closes a circle: ads -> flow -> ads",
        "rules.txt:3: run -> zombies closes a circle: run -> zombies -> hud -> run",
    };
    EXPECT_EQ(problems, expected);
}

}  // namespace
