/*
 * Checks which effects a touch asks for by reading their names back from the captured log instead
 * of playing anything. A test installs a sound controller, makes a zombie, delivers one touch by
 * hand and then examines the log. The parameterised test compares the whole list in order, so a
 * missing, extra or swapped effect fails it.
 */
#include "zombies/zombie_scene.hpp"

#include "sound/sound_controller2.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using zombie_test::ZombieScene;

// With an empty name table the controller logs every name it is asked for,
// which shows exactly which effects a touch plays.
struct SoundCase {
    const char* name;
    const char* tag;
    const char* objectName;
    std::vector<std::string> sounds;
};
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }


class ZombieSounds : public ::testing::TestWithParam<SoundCase> {};

TEST_P(ZombieSounds, TouchPlaysItsEffectsByName) {
    const SoundCase& c = GetParam();
    ZombieScene s;
    s.addPlaces(1, 0);
    SoundController2* sound = s.world.createObject("Sound")->AddComponent<SoundController2>();
    SoundController2::Static = sound;
    SmartZombieController* z = s.smartZombie(ZombieCreateStates::left);
    // Taking hold needs a place the zombie can claim, so the collider goes on the scene's own left
    // place. The other touches need only a tag or a name, which a toucher supplies.
    if (std::string(c.tag) == "ZombiePositionLeft")
        z->OnTriggerEnter(*s.places[0]->AddComponent<core::BoxCollider>());
    else
        z->OnTriggerEnter(s.toucher(c.tag, c.objectName));
    std::vector<std::string> asked;
    for (const std::string& line : s.tw.capture->lines)
        if (auto at = line.find("no sound named \""); at != std::string::npos) {
            // The searched text is 16 characters long including its opening quote, so this is
            // where the name begins. It runs to the next quote: no sound named "ZomieHit" yields
            // ZomieHit.
            const size_t from = at + 16;
            asked.push_back(line.substr(from, line.find('"', from) - from));
        }
    EXPECT_EQ(asked, c.sounds);
}

INSTANTIATE_TEST_SUITE_P(
    Touches, ZombieSounds,
    ::testing::Values(SoundCase{"TakingHold", "ZombiePositionLeft", "Place", {"ZomieHit"}},
                      SoundCase{"Damagecars", "Damagecars", "Wall", {"ZomieHit", "ZomieRoar"}},
                      SoundCase{"Bullet", "Bullets", "Bullet", {"ZomieRoar2"}},
                      SoundCase{"RunOver", "Untagged", "carTrigger", {"ZomieRoar"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NormalZombieSounds, RunOverRoars) {
    ZombieScene s;
    SoundController2::Static = s.world.createObject("Sound")->AddComponent<SoundController2>();
    NormalZombieController* z = s.normalZombie(ZombieCreateStates::middle);
    z->OnTriggerEnter(s.toucher("Untagged", "carTrigger"));
    // The closing quote is part of the search, so a request for ZomieRoar2 would not be counted as
    // this one.
    EXPECT_EQ(s.tw.capture->count("no sound named \"ZomieRoar\""), 1u);
}

}  // namespace
