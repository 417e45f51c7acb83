#include "support/asset_folder.hpp"
#include "support/test_world.hpp"

#include "core/objects/assets.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/prefab.hpp"
#include "core/objects/reflection.hpp"

#include <gtest/gtest.h>

#include <future>


namespace {

enum class Lane { left, right, middle };
// The names stand in the order of the enum values, so index 2 has to be "middle". The unnamed
// parameter serves only to pick the overload.
constexpr auto enumNames(Lane) { return std::array<std::string_view, 3>{"left", "right", "middle"}; }

class LoaderProbe : public core::Behaviour {
public:
    // The defaults of the plain fields differ from the values in the scene text, so a field that
    // was skipped cannot pass by chance.
    int count = 0;
    float speed = 0;
    std::string label;
    core::Vec3 offset{0};
    core::Color tint;
    Lane lane = Lane::left;
    core::Ref<core::GameObject> target;
    core::Ref<LoaderProbe> partner;
    std::vector<core::Ref<core::GameObject>> wheels;
    core::Prefab spawn;
    inline static int starts = 0;
    void Start() override { ++starts; }

    // The strings are the keys used in the scene files and also appear in error messages; they
    // need not match the member names for the code to compile, so keep the two in step.
    static void describe(core::Describe<LoaderProbe>& d) {
        d.field("count", &LoaderProbe::count)
            .field("speed", &LoaderProbe::speed)
            .field("label", &LoaderProbe::label)
            .field("offset", &LoaderProbe::offset)
            .field("tint", &LoaderProbe::tint)
            .field("lane", &LoaderProbe::lane)
            .field("target", &LoaderProbe::target)
            .field("partner", &LoaderProbe::partner)
            .field("wheels", &LoaderProbe::wheels)
            .field("spawn", &LoaderProbe::spawn);
    }
};

using testing_support::AssetFolder;

// The position in this list is the build index: First is 0 and Second is 1.
const char* kBuild = R"({"scenes": ["First", "Second"]})";
// Car refers to Other, which comes later in the text, so references can be resolved only once all
// objects are known. A component is addressed with "#" and its class, or by the object alone, as
// Other does with "@Car".
const char* kFirst = R"({"objects": [
  {"name": "Car", "tag": "Player", "components": [{"type": "LoaderProbe", "count": 3, "speed": 1.5,
     "label": "cutlass", "offset": [1, 2, 3], "tint": "#ff0000", "lane": "middle",
     "target": "@Car/Wheels/FrontLeft", "partner": "@Other#LoaderProbe",
     "wheels": ["@Car/Wheels/FrontLeft", "@Car/Wheels/FrontRight"], "spawn": "prefab:things/crate"}],
   "children": [{"name": "Wheels", "children": [{"name": "FrontLeft"}, {"name": "FrontRight"}]}]},
  {"name": "Other", "components": [{"type": "LoaderProbe", "partner": "@Car"}]},
  {"prefab": "things/crate", "name": "PlacedCrate", "position": [0, 0, 9],
   "components": [{"type": "LoaderProbe", "count": 7}]}
]})";
const char* kSecond = R"({"objects": [{"name": "Menu"}]})";
// Position and count differ from what PlacedCrate sets, which makes it visible whether a value
// came from the template or from the override.
const char* kCrate = R"({"name": "Crate", "position": [0, 1, 0], "components": [{"type": "LoaderProbe", "count": 1}],
  "children": [{"name": "Lid"}]})";

struct SceneLoading : ::testing::Test {
    // The files have to be in place before the world is built and a test asks for a scene.
    SceneLoading() {
        folder.write("build.json", kBuild);
        folder.write("scenes/First.json", kFirst);
        folder.write("scenes/Second.json", kSecond);
        folder.write("prefabs/things/crate.json", kCrate);
        world = std::make_unique<testing_support::TestWorld>(folder.options());
    }
    // The first star opens the unique_ptr, the second goes through the TestWorld to the
    // core::World.
    core::World& w() { return **world; }
    // Declared before world, so the folder outlives it on destruction.
    AssetFolder folder;
    std::unique_ptr<testing_support::TestWorld> world;
};

TEST_F(SceneLoading, FieldsAndReferencesAreFilledFromTheFile) {
    ASSERT_TRUE(w().loadSceneNow("First"));
    auto* car = w().Find("Car");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->tag(), "Player");
    auto* probe = car->GetComponent<LoaderProbe>();
    EXPECT_EQ(probe->count, 3);
    EXPECT_FLOAT_EQ(probe->speed, 1.5f);
    EXPECT_EQ(probe->label, "cutlass");
    EXPECT_EQ(probe->offset, core::Vec3(1, 2, 3));
    EXPECT_EQ(probe->tint, (core::Color{1, 0, 0, 1}));
    EXPECT_EQ(probe->lane, Lane::middle);
    // The target must be the very object the path lookup finds, not a lookalike.
    EXPECT_EQ(probe->target.get(), w().Find("Car/Wheels/FrontLeft"));
    ASSERT_EQ(probe->wheels.size(), 2u);
    EXPECT_EQ(probe->wheels[1]->name, "FrontRight");
    EXPECT_EQ(probe->partner.get(), w().Find("Other")->GetComponent<LoaderProbe>());
    EXPECT_EQ(probe->spawn.name(), "things/crate");
    auto* placed = w().Find("PlacedCrate");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetComponent<LoaderProbe>()->count, 7) << "an override is laid over the template";
    EXPECT_EQ(placed->transform.position().z, 9);
    // The placed entry does not mention Lid, so overriding one component must leave the template's
    // children alone.
    EXPECT_NE(placed->transform.find("Lid"), nullptr);
}

TEST_F(SceneLoading, InstantiateBuildsAFreshTreeFromTheTemplate) {
    ASSERT_TRUE(w().loadSceneNow("First"));
    auto* probe = w().Find("Car")->GetComponent<LoaderProbe>();
    auto* a = w().Instantiate(probe->spawn, {5, 0, 0}, core::identityQuat());
    // Without a position the template's (0, 1, 0) applies, whereas the call above replaces it with
    // (5, 0, 0).
    auto* b = w().Instantiate(probe->spawn);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->transform.position(), core::Vec3(5, 0, 0));
    EXPECT_EQ(b->transform.position(), core::Vec3(0, 1, 0)) << "the template's own position";
    EXPECT_EQ(a->GetComponent<LoaderProbe>()->count, 1);
}

TEST_F(SceneLoading, SwitchHappensAtTheEndOfTheFrameAndKeepsSurvivors) {
    // Lower case here and upper case below: scene names match regardless of case.
    ASSERT_TRUE(w().loadSceneNow("first"));
    auto* keeper = w().createObject("Keeper");
    w().DontDestroyOnLoad(*keeper);
    // A frozen clock must not hold up the switch, and the new scene must not inherit it.
    w().time.timeScale = 0;
    EXPECT_TRUE(w().loadScene("SECOND"));
    EXPECT_NE(w().Find("Car"), nullptr) << "nothing changes before the frame ends";
    w().step();
    EXPECT_EQ(w().Find("Car"), nullptr);
    EXPECT_NE(w().Find("Menu"), nullptr);
    // Comparing pointers shows that the object itself survived and was not rebuilt.
    EXPECT_EQ(w().Find("Keeper"), keeper);
    EXPECT_EQ(w().activeScene().name, "Second");
    EXPECT_EQ(w().activeScene().buildIndex, 1);
    EXPECT_EQ(w().time.timeScale, 1) << "every scene starts at time scale 1";
    EXPECT_TRUE(w().loadScene(0));
    w().step();
    EXPECT_NE(w().Find("Car"), nullptr);
}

TEST_F(SceneLoading, AsyncLoadReportsProgressAndHoldsTheSwitch) {
    ASSERT_TRUE(w().loadSceneNow("First"));
    auto op = w().loadSceneAsync("Second");
    // Set before the first step, so the load has no chance to finish by itself.
    op->allowSceneActivation = false;
    float last = op->progress;
    for (int i = 0; i < 10; ++i) {
        w().step();
        EXPECT_GE(op->progress, last);
        EXPECT_LE(op->progress, 0.9f);
        last = op->progress;
    }
    // Loading alone takes progress up to 0.9; the remainder belongs to the switch, which one step
    // completes once it is allowed.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(w().Find("Car"), nullptr);
    op->allowSceneActivation = true;
    w().step();
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(w().Find("Menu"), nullptr);
}

// The start builds its scene on a second thread while the window opens.
TEST_F(SceneLoading, ABuiltSceneStaysOutsideTheWorldUntilItIsEntered) {
    ASSERT_TRUE(w().loadSceneNow("Second"));
    const size_t before = w().objectCount();
    core::BuiltScene built = std::async(std::launch::async, [this] { return w().buildScene("First"); }).get();
    EXPECT_EQ(w().objectCount(), before);
    w().step();
    EXPECT_EQ(w().Find("Car"), nullptr) << "a frame goes by without the built scene";
    EXPECT_EQ(w().activeScene().name, "Second");

    ASSERT_TRUE(w().enterScene(std::move(built)));
    EXPECT_EQ(w().Find("Menu"), nullptr);
    const core::GameObject* car = w().Find("Car");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->GetComponent<LoaderProbe>()->partner.get(), w().Find("Other")->GetComponent<LoaderProbe>());
    EXPECT_EQ(w().activeScene().name, "First");
    EXPECT_EQ(w().activeScene().buildIndex, 0);

    EXPECT_FALSE(w().enterScene(w().buildScene("Nowhere")));
    EXPECT_TRUE(world->capture->contains("Nowhere")) << "the build's errors are logged when it is entered";
    EXPECT_EQ(w().Find("Car"), car) << "a scene that did not build leaves the active one";
}

TEST_F(SceneLoading, UnknownSceneIsRefusedAndLogged) {
    EXPECT_FALSE(w().loadScene("Nowhere"));
    // Only indices 0 and 1 exist in the build list.
    EXPECT_FALSE(w().loadScene(7));
    EXPECT_FALSE(w().loadSceneNow("Nowhere"));
    EXPECT_TRUE(world->capture->contains("Nowhere"));
}

// One row of the error table: a label that becomes the test name, the scene text, and a part of
// the expected log message. The pointers own nothing, so the text must outlive the tests.
struct BadFile {
    const char* what;
    const char* scene;
    const char* message;
};

// Objects inside objects, far past any real scene: the stack must not be what stops it.
std::string nested(int depth) {
    // A depth of 2 gives {"children": [{"children": [{}]}]}, so every step adds two levels, one
    // object and one array.
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"children": [)";
    text += "{}";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text;
}
// Kept at namespace scope because the table below stores its c_str() pointer.
const std::string kDeepScene = R"({"objects": [)" + nested(20000) + "]}";

class LoaderErrors : public ::testing::TestWithParam<BadFile> {};

TEST_P(LoaderErrors, NameFileObjectAndField) {
    // Builds its own folder instead of using SceneLoading, since the scene differs for each row.
    AssetFolder folder;
    folder.write("build.json", R"({"scenes": ["Bad"]})");
    folder.write("scenes/Bad.json", GetParam().scene);
    folder.write("prefabs/things/crate.json", kCrate);
    testing_support::TestWorld world(folder.options());
    EXPECT_FALSE(world->loadSceneNow("Bad"));
    // On a mismatch the lambda prints the complete log, so the actual message can be compared with
    // the expected one.
    EXPECT_TRUE(world.capture->contains(GetParam().message)) << [&] {
        std::string all;
        for (auto& l : world.capture->lines) all += l + "\n";
        return all;
    }();
    EXPECT_EQ(world->objectCount(), 0u) << "a refused file builds nothing";
}

// The columns can be checked by counting. In the over-deep scene the 13-character opening takes
// two levels and 99 repeats of 14 characters take 198 more, so the brace at 13 + 1386 + 1 = 1400
// is level 201. The unfinished text is 13 characters long and fails at column 14.
INSTANTIATE_TEST_SUITE_P(
    Table, LoaderErrors,
    ::testing::Values(
        BadFile{"unknown class", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                "scenes/Bad.json: A: components[0]: unknown class \"Nope\""},
        BadFile{"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "cout": 1}]}]})",
                "scenes/Bad.json: A: components[0]: unknown field \"cout\" of LoaderProbe"},
        BadFile{"wrong type", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "LoaderProbe", "count": "three"}]}]}]})",
                "scenes/Bad.json: A/B: count: expected an integer"},
        BadFile{"dangling reference", R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "target": "@A/Missing"}]}]})",
                "scenes/Bad.json: A: target: dangling reference \"@A/Missing\""},
        BadFile{"wrong component on target", R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "partner": "@B"}]}, {"name": "B"}]})",
                "scenes/Bad.json: A: partner: no component LoaderProbe on \"B\""},
        BadFile{"missing template", R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "spawn": "prefab:things/none"}]}]})",
                "no such template \"things/none\""},
        BadFile{"bad enum", R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "lane": "up"}]}]})",
                "A: lane: unknown value \"up\""},
        BadFile{"malformed JSON", R"({"objects": [)", "scenes/Bad.json: line 1, column 14: syntax error"},
        BadFile{"number no float holds", R"({"objects": [{"name": "A",
  "position": [1e400, 0, 0]}]})", "scenes/Bad.json: line 2, column 16: number out of range: 1e400"},
        BadFile{"integer no int holds", R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "count": 10000000000}]}]})",
                "scenes/Bad.json: A: count: integer out of range"},
        BadFile{"nested past the cap", kDeepScene.c_str(), "scenes/Bad.json: line 1, column 1400: nested deeper than 200 levels"},
        BadFile{"template name leaving the folder", R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "spawn": "prefab:../scenes/Bad"}]}]})",
                "template \"../scenes/Bad\": not a plain template name"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "bad enum" becomes
        // "bad_enum". A new label must keep to letters, digits and spaces, and must be unique.
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

TEST(TemplateNesting, IsBoundedWithAClearErrorWhereverTheDepthComesFrom) {
    AssetFolder folder;
    // Without the scene's opening, 100 repeats fill the 200 levels in 1400 characters, which puts
    // the error at column 1401.
    folder.write("prefabs/deep.json", nested(20000));
    // A chain of templates, each using the next: each file is shallow, the whole is not.
    for (int i = 0; i < 100; ++i)
        folder.write("prefabs/chain/t" + std::to_string(i) + ".json",
                     i == 99 ? std::string(R"({"name": "End"})")
                             : R"({"name": "T", "children": [{"prefab": "chain/t)" + std::to_string(i + 1) + R"("}]})");
    testing_support::TestWorld world(folder.options());
    EXPECT_EQ(world->Instantiate("deep", {}, core::identityQuat()), nullptr);
    EXPECT_TRUE(world.capture->contains("prefabs/deep.json: line 1, column 1401: nested deeper than 200 levels"))
        << world.capture->lines.back();
    // Starting at t0 the chain runs through 100 templates and passes the limit of 64; starting at
    // t80 it has 20 and ends at t99.
    EXPECT_EQ(world->Instantiate("chain/t0", {}, core::identityQuat()), nullptr);
    EXPECT_TRUE(world.capture->contains("objects and templates nested deeper than 64 levels"));
    EXPECT_NE(world->Instantiate("chain/t80", {}, core::identityQuat()), nullptr) << "a long but bounded chain builds";
}

// Names arrive from the command line, data files and code; only plain names reach the disk.
TEST(AssetNames, OnlyPlainNamesInsideTheFolderLoad) {
    AssetFolder folder;
    // Uses a capital, an underscore, a hyphen and a digit, all of which a plain name may contain.
    folder.write("scenes/Plain_scene-2.json", R"({"objects": [{"name": "Here"}]})");
    folder.write("outside.json", R"({"objects": [{"name": "Escaped"}]})");
    folder.write("scenes/sub/inner.json", R"({"objects": [{"name": "Escaped"}]})");
    folder.write("prefabs/hud/bullet.json", R"({"name": "Bullet"})");
    folder.write("prefabs/outside.json", R"({"name": "Escaped"})");
    testing_support::TestWorld world(folder.options());

    EXPECT_TRUE(world->loadSceneNow("Plain_scene-2"));
    // The extension is left off, as in the other names, so that this would point at the real
    // outside.json if it were accepted.
    const std::string absolute = (folder.root / "outside").string();
    // The first three names lead to files that do exist, so the refusal must come from the name
    // itself and not from a failed open.
    for (const std::string& name : {std::string("../outside"), absolute, std::string("sub/inner"),
                                    std::string("Plain_scene-2\nforged line"), std::string("Plain\x01"),
                                    std::string("")}) {
        SCOPED_TRACE(name);
        // Cleared on each round so that the count below belongs to this name alone.
        world.capture->lines.clear();
        EXPECT_FALSE(world->loadSceneNow(name));
        // Fatal, because the next checks read the first line.
        ASSERT_EQ(world.capture->lines.size(), 1u);
        EXPECT_NE(world.capture->lines[0].find("not a plain scene name"), std::string::npos) << world.capture->lines[0];
        EXPECT_EQ(world.capture->lines[0].find('\n'), std::string::npos) << "a name cannot split the log line";
    }
    // Template names may contain folders, unlike scene names, where "sub/inner" was refused.
    EXPECT_NE(world->Instantiate("hud/bullet", {}, core::identityQuat()), nullptr);
    // Several of these would reach hud/bullet.json on disk by another spelling, yet just the plain
    // spelling is accepted.
    for (const char* name : {"../prefabs/outside", "/hud/bullet", "hud//bullet", "hud/bullet/", "hud/./bullet",
                             "hud\\bullet"}) {
        SCOPED_TRACE(name);
        world.capture->lines.clear();
        EXPECT_EQ(world->Instantiate(name, {}, core::identityQuat()), nullptr);
        EXPECT_TRUE(world.capture->contains("not a plain template name"));
    }
    // The files outside the permitted places all carry this name, so finding it would mean that
    // one of them had been loaded.
    EXPECT_EQ(world->Find("Escaped"), nullptr);
}

// A link may lead anywhere: a scene or template whose file resolves outside
// the folder is refused as an asset document would be; a link inside is fine.
TEST(AssetNames, FilesLinkedFromOutsideTheFolderAreRefused) {
    AssetFolder folder;
    AssetFolder elsewhere;
    elsewhere.write("escaped.json", R"({"objects": [{"name": "Escaped"}]})");
    elsewhere.write("bullet.json", R"({"name": "Escaped"})");
    folder.write("scenes/Inside.json", R"({"objects": [{"name": "Here"}]})");
    std::filesystem::create_symlink(elsewhere.root / "escaped.json", folder.root / "scenes" / "Linked.json");
    std::filesystem::create_symlink(folder.root / "scenes" / "Inside.json", folder.root / "scenes" / "Alias.json");
    std::filesystem::create_symlink(elsewhere.root / "bullet.json", folder.root / "prefabs" / "bullet.json");
    testing_support::TestWorld world(folder.options());

    EXPECT_FALSE(world->loadSceneNow("Linked"));
    EXPECT_TRUE(world.capture->contains("scenes/Linked.json: outside the assets folder"));
    EXPECT_EQ(world->Instantiate("bullet", {}, core::identityQuat()), nullptr);
    EXPECT_TRUE(world.capture->contains("prefabs/bullet.json: outside the assets folder"));
    EXPECT_EQ(world->Find("Escaped"), nullptr);
    EXPECT_TRUE(world->loadSceneNow("Alias"));
}

}  // namespace

// The scene texts name the class by the string "LoaderProbe", so renaming the class means changing
// them as well.
DM_REGISTER_COMPONENT(LoaderProbe);
