/*
 * Tests how two sound controllers choose an audio source for an effect, and how the newer one
 * handles names, engine pitch, muting and its static instance. The fixtures fill audioSources by
 * hand and step the world once before a test starts, while the scene tests load both controllers
 * from JSON. Results are read from which source is still playing after a given time, so clip
 * lengths and the seconds stepped depend on each other and have to be changed together.
 */
#include "support/test_world.hpp"

#include "core/audio/audio.hpp"
#include "core/objects/game_object.hpp"
#include "sound/sound_controller.hpp"
#include "sound/sound_controller2.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace {

using testing_support::TestWorld;

// Sources are made busy with a short shot; a long shot then marks where an
// effect went: after the short ones end, only that source still plays.
struct Clips {
    // The lengths fit the waits in the tests: one second outlasts busy (0.5 s) but not effect (2
    // s), and a further 1.5 s brings the total to 2.5 s, when effect has ended too.
    core::AudioClip busy{.name = "busy", .length = 0.5f};
    core::AudioClip effect{.name = "effect", .length = 2.0f};
    core::AudioClip loop{.name = "loop", .length = 1.0f};
};

// Returns the index of the one source still playing, -1 for none and -2 for several. It moves the
// world's time forward, so a caller gets one reading per effect and must step further before the
// next case.
template <size_t N>
int whichPlays(TestWorld& world, const std::array<core::AudioSource*, N>& sources) {
    // Past the 0.5 s of busy, within the 2 s of effect.
    world->stepSeconds(1.0);
    int playing = -1;
    for (size_t i = 0; i < N; ++i)
        if (sources[i]->isPlaying()) {
            if (playing >= 0) return -2;  // more than one
            playing = static_cast<int>(i);
        }
    return playing;
}

// A pick with some entries of the array unset (false in `present`) and some
// sources busy: the effect lands on `expected` (-1: nowhere), and the warning
// comes exactly when nothing plays.
struct PickCase {
    const char* name;
    // Its length is also the length of audioSources: {true, true} gives the controller a list of
    // two, which differs from three entries with the last one unset.
    std::vector<bool> present;
    // Indexes the real sources, not the controller's list, and may be shorter than it; sources
    // left out stay idle.
    std::vector<bool> busy;
    int expected;
};

// Works with either controller, as it needs only audioSources and swithAudioSources. The
// controller's list is rebuilt for the case and stays that way afterwards.
template <class Controller, size_t N>
void expectPick(TestWorld& world, Controller& controller, const std::array<core::AudioSource*, N>& sources,
                Clips& clips, const PickCase& c, std::string_view warning) {
    SCOPED_TRACE(c.name);
    // The log keeps growing from case to case, so only the difference from this count belongs to
    // the current one.
    const size_t warnings = world.capture->count(warning);
    controller.audioSources.clear();
    for (size_t i = 0; i < c.present.size(); ++i)
        controller.audioSources.push_back(c.present[i] ? sources[i] : nullptr);
    // The busy shot goes straight to the source, bypassing the controller, so the pick under test
    // is the only one made.
    for (size_t i = 0; i < c.busy.size(); ++i)
        if (c.busy[i]) sources[i]->PlayOneShot(&clips.busy);
    controller.swithAudioSources(&clips.effect);
    EXPECT_EQ(whichPlays(world, sources), c.expected);
    EXPECT_EQ(world.capture->count(warning) - warnings, c.expected < 0 ? 1u : 0u);
    // With the second spent in whichPlays this makes 2.5 s, so the 2 s effect is over and the next
    // case starts with idle sources.
    world->stepSeconds(1.5);
}

struct SoundController2Test : ::testing::Test {
    SoundController2Test() {
        auto* object = world->createObject("Sounds");
        for (size_t i = 0; i < 3; ++i) {
            sources[i] = world->createObject("Fx" + std::to_string(i), &object->transform)
                             ->AddComponent<core::AudioSource>();
            controller->audioSources.push_back(sources[i]);
        }
        // Gives the controller its first run, which is when it sets Static.
        world->step();
    }
    // Declared before controller, whose initializer already creates an object in this world;
    // members are initialized in declaration order, ahead of the constructor's body.
    TestWorld world;
    Clips clips;
    SoundController2* controller = world->createObject("Controller")->AddComponent<SoundController2>();
    std::array<core::AudioSource*, 3> sources{};
};

TEST_F(SoundController2Test, EffectsGoToSourceTwoThenOneThenZero) {
    struct Case {
        bool busy0, busy1, busy2;
        int expected;
    };
    // Source 0's own state never changes the pick. With 2 busy and 1 free the effect goes to 1
    // whether 0 is busy or not, and with both 2 and 1 busy it goes to 0 even when that is busy as
    // well.
    for (Case c : {Case{false, false, false, 2}, {true, true, false, 2}, {true, false, false, 2},
                   {false, false, true, 1}, {true, false, true, 1}, {false, true, true, 0}, {true, true, true, 0}}) {
        SCOPED_TRACE(testing::Message() << "busy " << c.busy0 << c.busy1 << c.busy2);
        const std::array<bool, 3> busy{c.busy0, c.busy1, c.busy2};
        for (size_t i = 0; i < 3; ++i)
            if (busy[i]) sources[i]->PlayOneShot(&clips.busy);
        controller->swithAudioSources(&clips.effect);
        EXPECT_EQ(whichPlays(world, sources), c.expected);
        // Lets the effect run out, so that it does not count as busy in the next case.
        world->stepSeconds(1.5);
    }
}

TEST_F(SoundController2Test, ABusySourceGetsTheEffectOnTopOfWhatItPlays) {
    sources[1]->clip = sources[2]->clip = sources[0]->clip = &clips.loop;
    // With all three sources looping, the pick falls through to source 0.
    for (auto* s : sources) {
        s->loop = true;
        s->Play();
    }
    controller->swithAudioSources(&clips.effect);
    // Half a second into the 1 s loop, its position must still read 0.5.
    world->stepSeconds(0.5);
    EXPECT_NEAR(sources[0]->time(), 0.5f, 0.02f) << "the one-shot did not restart the loop";
    // Without looping, each clip ends at its 1 s mark. At 1.5 s in total only a source that also
    // carries the 2 s effect can still be playing.
    for (auto* s : sources) s->loop = false;
    world->stepSeconds(1.0);
    EXPECT_TRUE(sources[0]->isPlaying()) << "source 0 carries the effect";
    EXPECT_FALSE(sources[1]->isPlaying());
    EXPECT_FALSE(sources[2]->isPlaying());
}

TEST_F(SoundController2Test, NamesPickTheFirstExactMatch) {
    core::AudioClip shortClip{.name = "short", .length = 0.2f};
    core::AudioClip longClip{.name = "long", .length = 3.0f};
    // Names and clips are paired by index. The two "crash" entries have clips of 2 s and 3 s, so
    // the time at which the sound stops tells which one was chosen.
    controller->ClipsName = {"Bullet1", "crash", "crash"};
    controller->Clips = {&shortClip, &clips.effect, &longClip};

    controller->playSoundFromName("crash");
    // At 0.5 s the 0.2 s clip would be silent; at 2.5 s in total the 2 s clip has ended, while the
    // 3 s one would still be heard.
    world->stepSeconds(0.5);
    EXPECT_TRUE(sources[2]->isPlaying()) << "not the 0.2 s clip";
    world->stepSeconds(2.0);
    EXPECT_FALSE(sources[2]->isPlaying()) << "the first \"crash\", not the second";

    // Wrong case, a trailing space, an empty name and a name not in this list: each must log one
    // warning and start nothing, which gives the four counted below.
    for (const char* name : {"Crash", "crash ", "", "ZomieRoar"}) {
        SCOPED_TRACE(name);
        controller->playSoundFromName(name);
        world->step();
        for (auto* s : sources) EXPECT_FALSE(s->isPlaying());
    }
    EXPECT_EQ(world.capture->count("no sound named"), 4u);
}

TEST_F(SoundController2Test, ANameWithoutAClipAndMissingSourcesPlayNothing) {
    controller->ClipsName = {"Bullet1", "crash"};
    // One clip for two names, so "crash" at index 1 has a name but no clip.
    controller->Clips = {&clips.effect};
    controller->playSoundFromName("crash");
    EXPECT_EQ(world.capture->count("the sound \"crash\" has no clip"), 1u);

    // The list becomes source 0 followed by null. Index 2, which the pick reads first, does not
    // exist, so the click must warn even though source 0 is free.
    controller->audioSources.resize(1);
    controller->audioSources.push_back(nullptr);
    controller->PlayClickSound();
    EXPECT_EQ(world.capture->count("needs three audio sources"), 1u);
    for (auto* s : sources) EXPECT_FALSE(s->isPlaying());
}

// Only the sources the pick reads must be there: source 2 always, source 1
// when 2 is busy, source 0 when 1 is busy too. A missing one is never
// stood in for by another.
TEST_F(SoundController2Test, AMissingSourceThePickReadsWarnsAndPlaysNothing) {
    // An unset source does not count as a busy one: in "source 2 unset" source 1 is idle, yet the
    // effect must not move on to it.
    const PickCase cases[] = {
        {"two sources", {true, true}, {false, false, false}, -1},
        {"source 2 unset", {true, true, false}, {true, false, false}, -1},
        {"source 1 unset, 2 busy", {true, false, true}, {false, false, true}, -1},
        {"source 0 unset, 2 and 1 busy", {false, true, true}, {false, true, true}, -1},
        {"source 2 free, 0 and 1 unset", {false, false, true}, {false, false, false}, 2},
        {"source 0 unset, 1 free", {false, true, true}, {false, false, true}, 1},
    };
    for (const auto& c : cases) expectPick(world, *controller, sources, clips, c, "needs three audio sources");
}

TEST_F(SoundController2Test, TheClickIsAnEffectLikeAnyOther) {
    controller->ClickSound = &clips.effect;
    // With source 2 occupied, the click has to land on source 1, which shows that it goes through
    // the same pick.
    sources[2]->PlayOneShot(&clips.busy);
    controller->PlayClickSound();
    EXPECT_EQ(whichPlays(world, sources), 1);
}

TEST_F(SoundController2Test, EnginePitchFollowsTheSidewaysSpeed) {
    auto* engine = world->createObject("Engine")->AddComponent<core::AudioSource>();
    controller->bgSound = engine;
    struct Case {
        float value, pitch;
    };
    // The expected pitch is 1.28 plus the value, so -1.1 gives 0.18 and 1.1 gives 2.38. The sign
    // counts; the value is not made absolute.
    for (auto [value, pitch] : {Case{0.0f, 1.28f}, {-1.1f, 0.18f}, {1.1f, 2.38f}, {0.5f, 1.78f}}) {
        SCOPED_TRACE(value);
        controller->changePitchEngine(value);
        EXPECT_NEAR(engine->pitch, pitch, 1e-5f);
    }
    // Without an engine source the call must change nothing: 0.3 would have given 1.58, but the
    // pitch stays at the 1.78 left by the last case.
    controller->bgSound = nullptr;
    controller->changePitchEngine(0.3f);  // a scene without an engine sound
    EXPECT_NEAR(engine->pitch, 1.78f, 1e-5f);
}

TEST_F(SoundController2Test, MuteFlipsTheListenerAndPauseThenResumeRestoresIt) {
    auto* listener = world->createObject("Camera")->AddComponent<core::AudioListener>();
    controller->thisListner = listener;
    core::Audio& audio = world->system<core::Audio>();
    // Run from both starting states, since the call flips the listener rather than setting it:
    // from a disabled listener the first toggle turns sound on.
    for (bool before : {true, false}) {
        SCOPED_TRACE(before);
        listener->setEnabled(before);
        controller->ToggleMute();  // pause
        EXPECT_EQ(listener->enabled(), !before);
        // This is the only listener in the world, so the audio system's state has to follow it.
        EXPECT_EQ(audio.listening(), !before);
        controller->ToggleMute();  // resume
        EXPECT_EQ(listener->enabled(), before);
        EXPECT_EQ(audio.listening(), before);
    }
}

TEST_F(SoundController2Test, StopBGHidesTheEngineObjectAndReactivationRestartsIt) {
    auto* engineObject = world->createObject("Engine");
    // Inactive while clip and loop are set, so that the source is complete when it first becomes
    // active.
    engineObject->SetActive(false);
    auto* engine = engineObject->AddComponent<core::AudioSource>();
    engine->clip = &clips.loop;
    engine->loop = true;
    engineObject->SetActive(true);
    controller->bgSound = engine;

    controller->StopBG();
    EXPECT_FALSE(engineObject->activeSelf());
    EXPECT_FALSE(engine->isPlaying());
    // No Play() call here: becoming active again must be enough to start the sound, and without a
    // world step.
    engineObject->SetActive(true);
    EXPECT_TRUE(engine->isPlaying());
}

TEST_F(SoundController2Test, StaticIsSetOnTheFirstRunAndReadsNullOnceDestroyed) {
    EXPECT_EQ(SoundController2::Static.get(), controller);
    // A second controller while the first is still alive; the newer one takes over Static on its
    // first run.
    auto* next = world->createObject("NextScene")->AddComponent<SoundController2>();
    EXPECT_EQ(SoundController2::Static.get(), controller) << "not before it first runs";
    world->step();
    EXPECT_EQ(SoundController2::Static.get(), next);
    world->Destroy(&next->gameObject());
    world->step();
    // Static does not fall back to the older controller, although that one still exists.
    EXPECT_EQ(SoundController2::Static.get(), nullptr);
}

// ---- The older controller -----------------------------------------------------

struct SoundControllerTest : ::testing::Test {
    SoundControllerTest() {
        for (size_t i = 0; i < 2; ++i) {
            sources[i] = world->createObject("Fx" + std::to_string(i))->AddComponent<core::AudioSource>();
            controller->audioSources.push_back(sources[i]);
        }
        // One step, so that the controller has run before a test uses it.
        world->step();
    }
    TestWorld world;
    Clips clips;
    // Kept apart from the effect sources because one test adds a source to this very object; its
    // name also appears in the expected warning.
    core::GameObject* own = world->createObject("Sounds");
    SoundController* controller = own->AddComponent<SoundController>();
    std::array<core::AudioSource*, 2> sources{};
};

TEST_F(SoundControllerTest, EffectsGoToSourceZeroUnlessItIsBusy) {
    struct Case {
        bool busy0, busy1;
        int expected;
    };
    // Source 1 is not consulted: once source 0 is busy the effect goes to 1, on top of whatever it
    // plays.
    for (Case c : {Case{false, false, 0}, {false, true, 0}, {true, false, 1}, {true, true, 1}}) {
        SCOPED_TRACE(testing::Message() << "busy " << c.busy0 << c.busy1);
        if (c.busy0) sources[0]->PlayOneShot(&clips.busy);
        if (c.busy1) sources[1]->PlayOneShot(&clips.busy);
        controller->swithAudioSources(&clips.effect);
        EXPECT_EQ(whichPlays(world, sources), c.expected);
        world->stepSeconds(1.5);
    }
}

TEST_F(SoundControllerTest, AMissingSourceThePickReadsWarnsAndPlaysNothing) {
    // One source is enough while it is free; the second is needed only when the first is busy. An
    // unset source 0 gives a warning even though source 1 is idle.
    const PickCase cases[] = {
        {"one source, free", {true}, {false}, 0},
        {"one source, busy", {true}, {true}, -1},
        {"source 0 unset", {false, true}, {false}, -1},
        {"source 1 unset, 0 busy", {true, false}, {true}, -1},
    };
    for (const auto& c : cases) expectPick(world, *controller, sources, clips, c, "needs two audio sources");
}

TEST_F(SoundControllerTest, EachNamedSoundPlaysItsClip) {
    core::AudioClip click{.name = "click", .length = 0.1f};
    core::AudioClip crash{.name = "crash", .length = 0.2f};
    core::AudioClip pickUp{.name = "pickUp", .length = 0.3f};
    controller->clickSound = &click;
    controller->BIKECrashSound = &crash;
    controller->pickUpSound = &pickUp;
    // Checks 0.05 s before and 0.05 s after the clip should end. For 0.2 s that means playing at
    // 0.15 and silent at 0.25, which rules out the neighbouring clips of 0.1 s and 0.3 s. Source 0
    // is idle again at the end, so the next sound goes there too.
    auto expectPlaysFor = [&](float length) {
        SCOPED_TRACE(length);
        world->stepSeconds(length - 0.05f);
        EXPECT_TRUE(sources[0]->isPlaying());
        world->stepSeconds(0.1);
        EXPECT_FALSE(sources[0]->isPlaying());
    };
    controller->PlayClickSound();
    expectPlaysFor(0.1f);
    controller->PlayBIKECrashSound();
    expectPlaysFor(0.2f);
    controller->PlayPowerPickUp();
    expectPlaysFor(0.3f);
}

TEST_F(SoundControllerTest, CoinHitsPlayOnTheControllersOwnSource) {
    controller->coinHitSound = &clips.effect;
    controller->playCoinHit();  // no source of its own: nothing, no crash
    EXPECT_EQ(world.capture->count("SoundController on 'Sounds': no audio source of its own for the coin hit"), 1u);
    // Added after the controller's first run and after a failed call, so the source cannot be
    // something the controller looks up just once at the start.
    auto* ownSource = own->AddComponent<core::AudioSource>();
    controller->playCoinHit();
    EXPECT_TRUE(ownSource->isPlaying());
    // The coin hit bypasses the pick, leaving the effect sources idle.
    EXPECT_FALSE(sources[0]->isPlaying());
    EXPECT_FALSE(sources[1]->isPlaying());
}

// ---- In scene data --------------------------------------------------------------

struct SceneFolder {
    SceneFolder() {
        std::filesystem::create_directories(root / "scenes");
        // The sound table is copied from the asset directory set at build time, so the "sound:"
        // names in the scene resolve against real entries.
        std::filesystem::copy_file(std::filesystem::path(DM_ASSET_DIR) / "sounds.json", root / "sounds.json");
        // Loose gets a scene file below but no place in this list, to cover a scene outside the
        // build order.
        std::ofstream(root / "build.json") << R"({"scenes": ["Gate", "Splash", "Mainmenu"]})";
        for (const char* scene : {"Gate", "Splash", "Mainmenu", "Loose"})
            std::ofstream(root / "scenes" / (std::string(scene) + ".json")) << kScene;
    }
    ~SceneFolder() { std::filesystem::remove_all(root); }
    core::WorldOptions options() const {
        core::WorldOptions o;
        o.assetDir = root.string();
        return o;
    }

    // All scene files share this text, so a difference between them can come only from the scene's
    // name or its place in the build list. Both controllers are present and share Fx0 and Fx1.
    static constexpr const char* kScene = R"({"objects": [
      {"name": "Bg", "components": [{"type": "AudioSource", "clip": "sound:menuMusic", "loop": true}]},
      {"name": "Camera", "components": [{"type": "AudioListener"}]},
      {"name": "Old", "components": [{"type": "SoundController", "clickSound": "sound:click",
         "audioSources": ["@Fx0#AudioSource", "@Fx1#AudioSource"], "BgSoundsObj": "@Bg"}]},
      {"name": "Sounds", "components": [{"type": "SoundController2", "ClickSound": "sound:click",
         "audioSources": ["@Fx0#AudioSource", "@Fx1#AudioSource", "@Fx2#AudioSource"],
         "Clips": ["sound:Bullet1", "sound:crash", "sound:CarHit", "sound:ZomieHit", "sound:ZomieRoar", "sound:ZomieRoar2"],
         "ClipsName": ["Bullet1", "crash", "CarHit", "ZomieHit", "ZomieRoar", "ZomieRoar2"],
         "bgSound": "@Engine#AudioSource", "Booster": "@Nitrous#AudioSource", "thisListner": "@Camera#AudioListener"}]},
      {"name": "Engine", "components": [{"type": "AudioSource", "clip": "sound:engine", "loop": true, "pitch": 1.28}]},
      {"name": "Nitrous", "components": [{"type": "AudioSource", "clip": "sound:nitrous", "loop": true, "volume": 0}]},
      {"name": "Fx0", "components": [{"type": "AudioSource", "playOnAwake": false}]},
      {"name": "Fx1", "components": [{"type": "AudioSource", "playOnAwake": false}]},
      {"name": "Fx2", "components": [{"type": "AudioSource", "playOnAwake": false}]}
    ]})";

    // Holds the process id but no counter, so only one SceneFolder may exist at a time in a
    // process. The path is ready before the constructor's body runs, as members are initialized
    // first.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("dm-sound-scenes-" + std::to_string(::getpid()));
};

TEST(SoundScenes, TheOldControllerHidesTheBackgroundInTheFirstTwoScenes) {
    SceneFolder folder;
    TestWorld world(folder.options());
    struct Case {
        const char* scene;
        bool hidden;
    };
    // Gate and Splash stand at positions 0 and 1 of the build list, Mainmenu at 2, and Loose is
    // not in it.
    for (auto [scene, hidden] : {Case{"Gate", true}, {"Splash", true}, {"Mainmenu", false}, {"Loose", false}}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(world->loadSceneNow(scene));
        world->step();
        core::GameObject* bg = nullptr;
        // Goes through all objects instead of asking for an active one, as Bg is expected to be
        // inactive in half of the cases.
        for (auto& o : world->objects())
            if (o->name == "Bg") bg = o.get();
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(bg->activeSelf(), !hidden);
        EXPECT_EQ(bg->GetComponent<core::AudioSource>()->isPlaying(), !hidden);
        // Each load brings a new controller, and Static must point to the one in the current
        // scene.
        EXPECT_EQ(SoundController::Static.get(), world->Find("Old")->GetComponent<SoundController>());
    }
}

TEST(SoundScenes, EveryEffectNameOfTheGameIsPlayable) {
    SceneFolder folder;
    TestWorld world(folder.options());
    ASSERT_TRUE(world->loadSceneNow("Mainmenu"));
    world->step();
    SoundController2* sounds = SoundController2::Static.get();
    ASSERT_NE(sounds, nullptr);
    EXPECT_TRUE(sounds->bgSound->isPlaying());
    EXPECT_TRUE(sounds->Booster->isPlaying()) << "the nitrous loop runs silently from the start";
    // All effect sources are idle at the start of each round, so the pick is source 2 every time.
    auto* fx = sounds->audioSources[2].get();
    for (const char* name : {"Bullet1", "crash", "CarHit", "ZomieHit", "ZomieRoar", "ZomieRoar2"}) {
        SCOPED_TRACE(name);
        sounds->playSoundFromName(name);
        EXPECT_TRUE(fx->isPlaying());
        world->stepSeconds(2.0);  // every effect is shorter
        EXPECT_FALSE(fx->isPlaying());
    }
    // No log line may mention the controller, so a name without a clip or a missing source would
    // show up here.
    EXPECT_EQ(world.capture->count("SoundController2"), 0u);
}

}  // namespace
