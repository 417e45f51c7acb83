#include "support/test_world.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/registry.hpp"
#include "core/objects/world.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Listed : public core::Behaviour {
public:
    static void describe(core::Describe<Listed>&) {}
};

class RegistryTest : public ::testing::Test {
protected:
    std::vector<Listed*> make(int count) {
        std::vector<Listed*> made;
        for (int i = 0; i < count; ++i) made.push_back(world->createObject("L")->AddComponent<Listed>());
        return made;
    }
    testing_support::TestWorld world;
};

TEST_F(RegistryTest, WalksInJoinOrderWithoutTheOnesThatLeft) {
    const std::vector<Listed*> l = make(5);
    core::Registry<Listed> registry;
    for (Listed* item : l) registry.add(*item);
    registry.remove(*l[1]);
    registry.remove(*l[3]);
    registry.remove(*l[3]);  // a second leave is harmless
    EXPECT_EQ(registry.size(), 3u);
    EXPECT_EQ(registry.items(), (std::vector<Listed*>{l[0], l[2], l[4]}));
    registry.add(*l[1]);
    registry.remove(*l[0]);
    EXPECT_EQ(registry.items(), (std::vector<Listed*>{l[2], l[4], l[1]}));
    for (Listed* item : l) registry.remove(*item);
    EXPECT_TRUE(registry.empty());
    EXPECT_TRUE(registry.items().empty());
}

// A teardown: however many leave between two walks, the walk moves each
// survivor at most once, where erasing one by one moves the rest each time.
TEST_F(RegistryTest, LeavingMovesEachSurvivorAtMostOnce) {
    constexpr size_t kCount = 4000;
    // A component sits in one registry at a time.
    const std::vector<Listed*> l = make(static_cast<int>(kCount));
    const std::vector<Listed*> m = make(static_cast<int>(kCount));
    core::Registry<Listed> all, everyOther;
    for (Listed* item : l) all.add(*item);
    for (Listed* item : m) everyOther.add(*item);
    for (size_t i = 0; i + 1 < kCount; ++i) all.remove(*l[i]);
    for (size_t i = 0; i < kCount; i += 2) everyOther.remove(*m[i]);
    EXPECT_EQ(all.items(), (std::vector<Listed*>{l.back()}));
    EXPECT_EQ(everyOther.items().size(), kCount / 2);
    EXPECT_EQ(all.entriesMoved(), 1u);
    EXPECT_EQ(everyOther.entriesMoved(), kCount / 2);
}

}  // namespace

DM_REGISTER_COMPONENT(Listed);
