#include "support/asset_folder.hpp"
#include "support/test_world.hpp"

#include "core/objects/assets.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/prefab.hpp"
#include "core/objects/reflection.hpp"

#include <gtest/gtest.h>


namespace {

enum class Lane { left, right, middle };
constexpr auto enumNames(Lane) { return std::array<std::string_view, 3>{"left", "right", "middle"}; }

class LoaderProbe : public core::Behaviour {
public:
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

const char* kBuild = R"({"scenes": ["First", "Second"]})";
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
const char* kCrate = R"({"name": "Crate", "position": [0, 1, 0], "components": [{"type": "LoaderProbe", "count": 1}],
  "children": [{"name": "Lid"}]})";

struct SceneLoading : ::testing::Test {
    SceneLoading() {
        folder.write("build.json", kBuild);
        folder.write("scenes/First.json", kFirst);
        folder.write("scenes/Second.json", kSecond);
        folder.write("prefabs/things/crate.json", kCrate);
        world = std::make_unique<testing_support::TestWorld>(folder.options());
    }
    core::World& w() { return **world; }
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
    EXPECT_EQ(probe->target.get(), w().Find("Car/Wheels/FrontLeft"));
    ASSERT_EQ(probe->wheels.size(), 2u);
    EXPECT_EQ(probe->wheels[1]->name, "FrontRight");
    EXPECT_EQ(probe->partner.get(), w().Find("Other")->GetComponent<LoaderProbe>());
    EXPECT_EQ(probe->spawn.name(), "things/crate");
    auto* placed = w().Find("PlacedCrate");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetComponent<LoaderProbe>()->count, 7) << "an override is laid over the template";
    EXPECT_EQ(placed->transform.position().z, 9);
    EXPECT_NE(placed->transform.find("Lid"), nullptr);
}

TEST_F(SceneLoading, InstantiateBuildsAFreshTreeFromTheTemplate) {
    ASSERT_TRUE(w().loadSceneNow("First"));
    auto* probe = w().Find("Car")->GetComponent<LoaderProbe>();
    auto* a = w().Instantiate(probe->spawn, {5, 0, 0}, core::identityQuat());
    auto* b = w().Instantiate(probe->spawn);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->transform.position(), core::Vec3(5, 0, 0));
    EXPECT_EQ(b->transform.position(), core::Vec3(0, 1, 0)) << "the template's own position";
    EXPECT_EQ(a->GetComponent<LoaderProbe>()->count, 1);
}

TEST_F(SceneLoading, SwitchHappensAtTheEndOfTheFrameAndKeepsSurvivors) {
    ASSERT_TRUE(w().loadSceneNow("first"));
    auto* keeper = w().createObject("Keeper");
    w().DontDestroyOnLoad(*keeper);
    w().time.timeScale = 0;
    EXPECT_TRUE(w().loadScene("SECOND"));
    EXPECT_NE(w().Find("Car"), nullptr) << "nothing changes before the frame ends";
    w().step();
    EXPECT_EQ(w().Find("Car"), nullptr);
    EXPECT_NE(w().Find("Menu"), nullptr);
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
    op->allowSceneActivation = false;
    float last = op->progress;
    for (int i = 0; i < 10; ++i) {
        w().step();
        EXPECT_GE(op->progress, last);
        EXPECT_LE(op->progress, 0.9f);
        last = op->progress;
    }
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(w().Find("Car"), nullptr);
    op->allowSceneActivation = true;
    w().step();
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(w().Find("Menu"), nullptr);
}

TEST_F(SceneLoading, UnknownSceneIsRefusedAndLogged) {
    EXPECT_FALSE(w().loadScene("Nowhere"));
    EXPECT_FALSE(w().loadScene(7));
    EXPECT_FALSE(w().loadSceneNow("Nowhere"));
    EXPECT_TRUE(world->capture->contains("Nowhere"));
}

struct BadFile {
    const char* what;
    const char* scene;
    const char* message;
};

class LoaderErrors : public ::testing::TestWithParam<BadFile> {};

TEST_P(LoaderErrors, NameFileObjectAndField) {
    AssetFolder folder;
    folder.write("build.json", R"({"scenes": ["Bad"]})");
    folder.write("scenes/Bad.json", GetParam().scene);
    folder.write("prefabs/things/crate.json", kCrate);
    testing_support::TestWorld world(folder.options());
    EXPECT_FALSE(world->loadSceneNow("Bad"));
    EXPECT_TRUE(world.capture->contains(GetParam().message)) << [&] {
        std::string all;
        for (auto& l : world.capture->lines) all += l + "\n";
        return all;
    }();
    EXPECT_EQ(world->objectCount(), 0u) << "a refused file builds nothing";
}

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
        BadFile{"malformed JSON", R"({"objects": [)", "scenes/Bad.json: malformed JSON"}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

}  // namespace

DM_REGISTER_COMPONENT(LoaderProbe);
