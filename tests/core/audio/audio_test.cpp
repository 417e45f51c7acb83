#include "support/test_world.hpp"

#include "core/objects/assets.hpp"
#include "core/audio/audio.hpp"
#include "core/audio/audio_backend.hpp"
#include "core/objects/game_object.hpp"
#include "core/audio/synth.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::TestWorld;

// A source on an object of its own, playing a clip of a known length.
struct SourceFixture : ::testing::Test {
    // Initializers run in declaration order: the object needs the world, the source needs the
    // object, and the audio system is looked up in the same world. Moving world below them would
    // use it before it is constructed.
    TestWorld world;
    core::AudioClip second{.name = "second", .length = 1.0f};
    core::AudioClip tenth{.name = "tenth", .length = 0.1f};
    core::GameObject* object = world->createObject("Speaker");
    core::AudioSource* source = object->AddComponent<core::AudioSource>();
    core::Audio& audio = world->system<core::Audio>();
};

TEST_F(SourceFixture, PlayingLastsTheClipLengthOverThePitch) {
    struct Case {
        float pitch;
        double seconds;
    };
    // A one-second clip lasts 1 / pitch seconds, so pitch 1.28 gives 0.78125 s. The source is then
    // checked at about 0.73 s, still playing, and at about 0.83 s, finished.
    for (Case c : {Case{1, 1.0}, Case{2, 0.5}, Case{0.5f, 2.0}, Case{1.28f, 1.0 / 1.28}}) {
        SCOPED_TRACE(c.pitch);
        source->clip = &second;
        source->pitch = c.pitch;
        source->Play();
        world->stepSeconds(c.seconds - 0.05);
        EXPECT_TRUE(source->isPlaying());
        world->stepSeconds(0.1);
        EXPECT_FALSE(source->isPlaying());
    }
}

TEST_F(SourceFixture, PitchChangedMidwayChangesTheRemainder) {
    source->clip = &second;
    source->Play();
    // Half of the clip is played at pitch 1. At pitch 0.5, the next 0.9 s use up only 0.45 s of
    // clip, which puts the position near 0.95. The last 0.2 s carry it past the end.
    world->stepSeconds(0.5);
    source->pitch = 0.5f;  // the half left now lasts a second
    world->stepSeconds(0.9);
    EXPECT_TRUE(source->isPlaying());
    world->stepSeconds(0.2);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SourceFixture, LoopKeepsPlayingAndWrapsUntilTurnedOff) {
    source->clip = &second;
    source->loop = true;
    source->Play();
    // Five whole rounds and a quarter: the position wraps to 5.25 - 5 = 0.25. The tolerance of
    // 0.02 leaves room for time that moves in frames.
    world->stepSeconds(5.25);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.25f, 0.02f);
    source->loop = false;  // ends at the end of this round
    // From 0.25 the position reaches 0.95, still inside the round in which looping was turned off.
    // Another 0.1 s crosses the end, and this time nothing wraps.
    world->stepSeconds(0.7);
    EXPECT_TRUE(source->isPlaying());
    world->stepSeconds(0.1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SourceFixture, OneShotsPlayOnTopAndLeaveTheClipAlone) {
    source->clip = &second;
    source->Play();
    world->stepSeconds(0.5);
    // Two shots of the same clip overlap here, both starting at 0.5 s and over by 0.6 s. The
    // checks at 0.7 s and 1.1 s therefore see the main clip alone, first running and then ended.
    source->PlayOneShot(&tenth);
    source->PlayOneShot(&tenth);
    EXPECT_EQ(source->clip, &second);
    EXPECT_NEAR(source->time(), 0.5f, 0.02f) << "a one-shot does not restart the clip";
    world->stepSeconds(0.2);
    EXPECT_TRUE(source->isPlaying()) << "the clip still plays under the finished shots";
    world->stepSeconds(0.4);
    EXPECT_FALSE(source->isPlaying());

    // The main clip has ended, so isPlaying() can be true only because of the shot, and it must
    // turn false once the shot's 0.1 s are over.
    source->PlayOneShot(&tenth);
    EXPECT_TRUE(source->isPlaying()) << "a one-shot alone counts as playing";
    world->stepSeconds(0.15);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SourceFixture, OneShotsNeverLoopAndStopEndsEverything) {
    // The loop flag belongs to the source's own clip. If one-shots obeyed it too, this shot would
    // still be playing after 0.15 s.
    source->loop = true;
    source->PlayOneShot(&tenth);
    world->stepSeconds(0.15);
    EXPECT_FALSE(source->isPlaying());

    source->clip = &second;
    source->Play();
    // The shot uses the one-second clip so that it cannot have run out by itself: only Stop() can
    // explain the silence that follows.
    source->PlayOneShot(&second);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0);
}

TEST_F(SourceFixture, PlayRestartsAndNullClipsPlayNothing) {
    source->clip = &second;
    source->Play();
    world->stepSeconds(0.6);
    // Without the restart the clip would end at 1.0 s, and the check after 0.6 + 0.6 = 1.2 s would
    // fail. With it, the position is only 0.6.
    source->Play();
    EXPECT_NEAR(source->time(), 0, 1e-6);
    world->stepSeconds(0.6);
    EXPECT_TRUE(source->isPlaying());

    // Stops the running clip first, so that the last check speaks for the two null plays and not
    // for a sound left over from above.
    source->Stop();
    source->clip = nullptr;
    source->Play();
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SourceFixture, PlayOnAwakeStartsOnEveryEnableAndDisablingStops) {
    // The source was enabled when it was added, before it had a clip. Switching the object off and
    // on again gives it an enable with the clip in place. playOnAwake is not set here, so the test
    // also relies on it being on by default.
    object->SetActive(false);
    source->clip = &second;
    source->loop = true;
    object->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    world->stepSeconds(0.5);

    object->SetActive(false);  // the engine sound on pause
    EXPECT_FALSE(source->isPlaying());
    object->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0, 1e-6) << "reactivation starts the clip over";

    source->setEnabled(false);  // the engine sound at the end of a run
    EXPECT_FALSE(source->isPlaying());
    // Both ways of starting a sound are tried, since each has to respect the disabled state by
    // itself.
    source->Play();
    source->PlayOneShot(&tenth);
    EXPECT_FALSE(source->isPlaying()) << "a disabled source plays nothing";

    // With playOnAwake off, enabling starts nothing. This also shows that the two plays requested
    // while disabled were not kept for later.
    source->playOnAwake = false;
    source->setEnabled(true);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SourceFixture, GlobalPauseHoldsEverySourceAndTimeScaleDoesNot) {
    source->clip = &second;
    source->Play();
    // Audio runs on unscaled time: with timeScale at 0 the position still moves by 0.3 s.
    world->time.timeScale = 0;  // a paused game still hears its sounds run out
    world->stepSeconds(0.3);
    EXPECT_NEAR(source->time(), 0.3f, 0.02f);

    // The pause lasts five times the clip's length, so a clock that kept running would have ended
    // the clip. A held source still counts as playing and keeps its position.
    audio.pause = true;
    world->stepSeconds(5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.3f, 0.02f);

    audio.pause = false;
    // Playback resumes from 0.3: 0.65 s more brings it to 0.95, and another 0.1 s past the end.
    world->stepSeconds(0.65);
    EXPECT_TRUE(source->isPlaying());
    world->stepSeconds(0.1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SourceFixture, ListenerSilencesWithoutStoppingTheSounds) {
    EXPECT_FALSE(audio.listening());
    auto* listener = world->createObject("Camera")->AddComponent<core::AudioListener>();
    EXPECT_TRUE(audio.listening());

    source->clip = &second;
    source->Play();
    // Losing the listener only mutes. The position has to keep moving, so that a sound is in the
    // right place when listening returns.
    listener->setEnabled(false);
    EXPECT_FALSE(audio.listening());
    world->stepSeconds(0.5);
    EXPECT_NEAR(source->time(), 0.5f, 0.02f);
    listener->setEnabled(true);
    EXPECT_TRUE(audio.listening());

    // The listener leaves twice, first by deactivation and then by destruction, but may be taken
    // off the count only once. A count that fell to -1 would come back to 0 with the new listener,
    // and listening() would wrongly stay false.
    listener->gameObject().SetActive(false);
    EXPECT_FALSE(audio.listening());
    world->Destroy(&listener->gameObject());
    // Runs a frame, so that removal work put off until the frame's end is covered by the checks as
    // well.
    world->step();
    EXPECT_FALSE(audio.listening());
    world->createObject("Camera")->AddComponent<core::AudioListener>();
    EXPECT_TRUE(audio.listening()) << "a listener that left while inactive is not counted out twice";
}

TEST_F(SourceFixture, AFloodOfOneShotsKeepsTheNewest) {
    // The first 49 shots last 0.1 s and the fiftieth lasts a second, so after 0.5 s only the last
    // one can still be heard. If a limit on simultaneous sounds turned away newcomers instead of
    // older shots, nothing would be playing.
    for (int i = 0; i < 50; ++i) source->PlayOneShot(i < 49 ? &tenth : &second);
    world->stepSeconds(0.5);
    EXPECT_TRUE(source->isPlaying()) << "the last shot survives the flood";
}

TEST(AudioSystem, HeadlessRunsAreSilentWithEveryClipKnownByLength) {
    TestWorld world;
    core::Audio& audio = world->system<core::Audio>();
    EXPECT_FALSE(audio.hasDevice());
    // Game code can ask for a clip and its length without a sound device, because the length comes
    // with the clip even when no samples are rendered.
    for (const char* name : {"click", "Bullet1", "crash", "CarHit", "ZomieHit", "ZomieRoar", "ZomieRoar2", "engine",
                             "nitrous", "menuMusic"}) {
        SCOPED_TRACE(name);
        const core::AudioClip* clip = audio.clip(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, name);
        EXPECT_EQ(clip->sampleRate, 22050);
        EXPECT_GT(clip->length, 0);
        EXPECT_TRUE(clip->samples.empty()) << "nothing is rendered for a silent backend";
    }
    EXPECT_EQ(audio.clip("zomieroar"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(world.capture->count("audio"), 0u) << "a headless run says nothing about sound";
}

// What a device is told, kept apart from the device that the audio system owns.
struct DeviceRecord {
    std::vector<const core::AudioClip*> clips;
    std::vector<std::pair<std::string, float>> starts;  // clip and offset
};

class RecordingDevice final : public core::AudioBackend {
public:
    explicit RecordingDevice(DeviceRecord& record) : record_(record) {}
    bool hasDevice() const override { return true; }
    void addClip(const core::AudioClip& clip) override { record_.clips.push_back(&clip); }
    int start(const core::AudioClip& clip, float offset, bool) override {
        record_.starts.emplace_back(clip.name, offset);
        return static_cast<int>(record_.starts.size()) - 1;
    }
    void set(int, float, float, bool) override {}
    void stop(int) override {}
    void setPaused(bool) override {}
    void setMasterGain(float) override {}

private:
    DeviceRecord& record_;
};

TEST(AudioSystem, ADeviceThatOpensLateHearsWhatPlaysFromWhereItHasGot) {
    TestWorld world;
    core::Audio& audio = world->system<core::Audio>();
    core::AudioSource* source = world->createObject("Speaker")->AddComponent<core::AudioSource>();
    source->clip = audio.clip("menuMusic");
    ASSERT_NE(source->clip, nullptr);
    source->loop = true;
    source->Play();
    world->stepSeconds(0.5);

    DeviceRecord heard;
    audio.attachDevice(std::make_unique<RecordingDevice>(heard));
    world->step();
    EXPECT_TRUE(audio.hasDevice());
    for (const char* name : {"click", "engine", "crash", "menuMusic"}) {
        const core::AudioClip* clip = audio.clip(name);
        EXPECT_NE(std::find(heard.clips.begin(), heard.clips.end(), clip), heard.clips.end()) << name;
        EXPECT_FALSE(clip->samples.empty()) << name << " is made for the device";
    }
    ASSERT_EQ(heard.starts.size(), 1u);
    EXPECT_EQ(heard.starts[0].first, "menuMusic");
    EXPECT_NEAR(heard.starts[0].second, 0.5, 0.05) << "the music goes on where it had got to, not from its start";

    DeviceRecord second;
    audio.attachDevice(std::make_unique<RecordingDevice>(second));
    world->step();
    EXPECT_TRUE(second.clips.empty() && second.starts.empty()) << "the device already open stays";
}

// ---- Scene data -------------------------------------------------------------

struct ClipReferenceCase {
    // Raw JSON text that is pasted into the scene as it stands, so a string value carries its own
    // quotes.
    const char* value;
    const char* error;  // null: loads
};

TEST(AudioClipReference, ScenesNameClipsAndUnknownOnesAreRefused) {
    TestWorld world;
    for (ClipReferenceCase c : {ClipReferenceCase{"\"sound:ZomieRoar\"", nullptr}, {"null", nullptr},
                                {"\"sound:ZombieRoar\"", "unknown sound \"ZombieRoar\""},
                                {"\"ZomieRoar\"", "expected a sound \"sound:name\""},
                                {"3", "expected a sound \"sound:name\""}}) {
        SCOPED_TRACE(c.value);
        // Splices the value into a scene with a single AudioSource. The other two properties are
        // valid, so an error can come only from the clip.
        std::string text = std::string(R"({"objects": [{"name": "Speaker", "components": [)") +
                           R"({"type": "AudioSource", "loop": true, "pitch": 1.28, "clip": )" + c.value + "}]}]}";
        std::vector<std::string> errors;
        auto scene = world->assets().parseScene("sounds", text, errors);
        ASSERT_TRUE(scene);
        // built owns the created objects and roots holds plain pointers, so built has to stay
        // alive for as long as roots is used.
        std::vector<std::unique_ptr<core::GameObject>> built;
        std::vector<core::GameObject*> roots;
        bool ok = world->assets().build(*world, scene->roots, scene->file, built, roots, errors);
        if (!c.error) {
            ASSERT_TRUE(ok) << (errors.empty() ? "" : errors.front());
            auto* source = roots.front()->GetComponent<core::AudioSource>();
            std::string expected = c.value;
            // An explicit null is accepted and leaves the source without a clip. A named sound
            // must give the very pointer that the audio system hands out, not a second clip of the
            // same name.
            EXPECT_EQ(source->clip, expected == "null" ? nullptr : world->system<core::Audio>().clip("ZomieRoar"));
            EXPECT_TRUE(source->loop);
            continue;
        }
        EXPECT_FALSE(ok);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find("Speaker"), std::string::npos) << "the error names the object";
    }
}

// ---- Recipes ------------------------------------------------------------------

struct RecipeErrorCase {
    // Name of the faulty sound, and a piece of text that its error line must contain.
    const char* sound;
    const char* message;
};

TEST(SoundRecipes, MistakesAreNamedAndOnlyTheirSoundIsLeftOut) {
    // One correct sound and ten others with one mistake each. Some of the limits follow from other
    // values: 20000 Hz is above half the sample rate, 22050 / 2 = 11025, and a crossfade of 0.08 s
    // is more than half of a 0.1 s sound.
    const std::string text = R"({"sampleRate": 22050, "sounds": {
        "good":     {"length": 0.1, "layers": [{"wave": "sine", "freq": 440}]},
        "typo":     {"length": 0.1, "layers": [{"wave": "sqare", "freq": 440}]},
        "loud":     {"length": 0.1, "layers": [{"wave": "sine", "freq": 440, "gain": "loud"}]},
        "ultra":    {"length": 0.1, "layers": [{"wave": "sine", "freq": 20000}]},
        "key":      {"length": 0.1, "layers": [{"wave": "sine", "freq": 440, "volume": 1}]},
        "silent":   {"length": 0.1, "layers": [{"wave": "saw"}]},
        "endless":  {"layers": [{"wave": "noise"}]},
        "score":    {"length": 1, "layers": [{"wave": "sine", "step": 0.1, "pattern": ["A2", "H2"]}]},
        "unpaced":  {"length": 1, "layers": [{"wave": "sine", "pattern": ["A2"]}]},
        "seamless": {"length": 0.1, "loop": true, "crossfade": 0.08, "layers": [{"wave": "noise"}]},
        "empty":    {"length": 0.1, "layers": []}
    }})";
    std::vector<std::string> errors;
    core::synth::RecipeBook book = core::synth::parseRecipes(text, "sounds.json", errors);
    ASSERT_EQ(book.recipes.size(), 1u);
    EXPECT_EQ(book.recipes.front().name, "good");

    for (RecipeErrorCase c : {
             RecipeErrorCase{"typo", "layer 1: \"wave\": unknown wave \"sqare\" (sine, square, saw, triangle, noise)"},
             {"loud", "layer 1: \"gain\": expected a number from 0 to 10, got \"loud\""},
             {"ultra", "\"freq\": expected a number from 1 to 11025, got 20000"},
             {"key", "\"volume\": unknown key"},
             {"silent", "\"freq\": an oscillator needs a frequency"},
             {"endless", "\"length\": a sound needs a length"},
             {"score", "unknown step \"H2\""},
             {"unpaced", "\"step\": a pattern needs a step"},
             {"seamless", "\"crossfade\": must be at most half the length"},
             {"empty", "\"layers\": expected a list of layers"}}) {
        SCOPED_TRACE(c.sound);
        std::string prefix = std::string("sounds.json: sound \"") + c.sound + "\"";
        // The sound's name and the message must stand in the same line, so a correct message
        // reported for the wrong sound does not count. The order of the lines is left open.
        auto line = std::find_if(errors.begin(), errors.end(), [&](const std::string& e) {
            return e.starts_with(prefix) && e.find(c.message) != std::string::npos;
        });
        EXPECT_NE(line, errors.end()) << "no line \"" << c.message << "\"";
    }
    // One line for each faulty sound: a mistake must not set off follow-up errors, and the good
    // sound must add none.
    EXPECT_EQ(errors.size(), 10u);

    // Text that is no recipe book at all: one line naming the file and the place.
    const std::pair<const char*, const char*> unreadable[] = {
        {"{\"sounds\": ", "sounds.json: line 1, column 12: syntax error"},
        {"{\"sounds\": {\"hit\": {\"length\": 1e400}}}", "sounds.json: line 1, column 31: number out of range: 1e400"},
    };
    // Columns count from 1. The first text is 11 characters long, so its error lies just past the
    // end, at column 12. In the second, 30 characters come before 1e400, a number too large for a
    // double.
    for (auto [text, message] : unreadable) {
        errors.clear();
        EXPECT_TRUE(core::synth::parseRecipes(text, "sounds.json", errors).recipes.empty());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].starts_with(message)) << errors[0];
    }
}

TEST(SoundRecipes, ABrokenRecipeIsLoggedAndTheOthersStillLoad) {
    // The process id keeps test programs running at the same time out of each other's folder.
    auto root = std::filesystem::temp_directory_path() / ("dm-sounds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before the world reads it.
    std::ofstream(root / "sounds.json") << R"({"sounds": {
        "ok":  {"length": 0.5, "layers": [{"wave": "noise"}]},
        "bad": {"length": 0.5, "layers": [{"wave": "organ", "freq": 100}]}}})";
    core::WorldOptions options;
    options.assetDir = root.string();
    {
        // The inner block ends the world before its asset folder is deleted.
        TestWorld world(options);
        core::Audio& audio = world->system<core::Audio>();
        ASSERT_NE(audio.clip("ok"), nullptr);
        EXPECT_FLOAT_EQ(audio.clip("ok")->length, 0.5f);
        EXPECT_EQ(audio.clip("bad"), nullptr);
        EXPECT_EQ(world.capture->count("unknown wave \"organ\""), 1u);
    }
    std::filesystem::remove_all(root);
}

TEST(SoundRecipes, NoteNames) {
    struct Case {
        const char* note;
        float hz;
    };
    // Each octave halves or doubles the frequency: A2 is two octaves below A4, 440 / 4 = 110. C4
    // is nine semitones below A4, 440 * 2^(-9/12) = 261.63. Names that cannot be read give 0: an
    // unknown letter, a missing or two-digit octave, or a lower-case letter.
    for (Case c : {Case{"A4", 440}, {"A2", 110}, {"C4", 261.63f}, {"C#3", 138.59f}, {"Eb3", 155.56f}, {"B0", 30.87f},
                   {"H2", 0}, {"A", 0}, {"A10", 0}, {"a4", 0}, {"C#", 0}}) {
        SCOPED_TRACE(c.note);
        EXPECT_NEAR(core::synth::noteFrequency(c.note), c.hz, 0.01f);
    }
}

// Largest absolute sample value, or 0 for an empty buffer.
float peakOf(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

TEST(SoundSynthesis, EveryShippedRecipeRendersItsLengthAtItsPeak) {
    TestWorld world;
    std::string text;
    ASSERT_TRUE(world->assets().readText("sounds.json", text));
    std::vector<std::string> errors;
    core::synth::RecipeBook book = core::synth::parseRecipes(text, "sounds.json", errors);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Has to change along with sounds.json whenever a sound is added or removed.
    EXPECT_EQ(book.recipes.size(), 12u);
    for (const core::synth::Recipe& recipe : book.recipes) {
        SCOPED_TRACE(recipe.name);
        std::vector<float> samples = core::synth::render(recipe, book.sampleRate);
        // The length is rounded to the nearest whole sample: 0.1 s at 22050 Hz makes 2205.
        EXPECT_EQ(samples.size(), static_cast<size_t>(std::lround(recipe.length * book.sampleRate)));
        EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); }));
        EXPECT_NEAR(peakOf(samples), recipe.peak, 1e-4f);
        if (recipe.loop) {
            // The seam is no louder a jump than the clip makes anywhere else.
            float largestStep = 0;
            // Takes the largest jump between neighbouring samples as the yardstick for the jump
            // from the last sample back to the first.
            for (size_t i = 1; i < samples.size(); ++i)
                largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
            EXPECT_LE(std::abs(samples.front() - samples.back()), largestStep);
        }
    }
}

TEST(SoundSynthesis, RenderingIsRepeatableAndShapedByTheEnvelope) {
    std::vector<std::string> errors;
    auto book = core::synth::parseRecipes(R"({"sounds": {"hit": {"length": 1, "peak": 0.5, "layers": [
        {"wave": "noise", "attack": 0.01, "decay": 0.2, "sustain": 0, "filter": "lowpass", "cutoff": [4000, 200]},
        {"wave": "sine", "freq": [200, 50], "start": 0.5, "length": 0.2, "gain": 0.1}]}}})",
                                          "sounds.json", errors);
    ASSERT_EQ(book.recipes.size(), 1u);
    std::vector<float> a = core::synth::render(book.recipes[0], 22050);
    // Compares sample by sample with no tolerance, so the noise must come from a generator that
    // starts in the same state for each render.
    EXPECT_EQ(a, core::synth::render(book.recipes[0], 22050));
    // Root mean square over a window given in seconds. The window must not be empty, because the
    // sum is divided by its sample count, and must end within the one-second clip.
    auto loudness = [&](float from, float to) {
        double energy = 0;
        size_t first = static_cast<size_t>(from * 22050), last = static_cast<size_t>(to * 22050);
        for (size_t i = first; i < last; ++i) energy += a[i] * a[i];
        return std::sqrt(energy / static_cast<double>(last - first));
    };
    // The noise takes 0.01 s to rise and 0.2 s to fall to a sustain of 0, so the window from 0.3 s
    // lies after its end and before the second layer. It serves as the quiet reference for the
    // next check too.
    EXPECT_GT(loudness(0.0f, 0.1f), 10 * loudness(0.3f, 0.45f)) << "the noise has decayed";
    EXPECT_GT(loudness(0.55f, 0.65f), 5 * loudness(0.3f, 0.45f)) << "the late layer starts at 0.5 s";
    EXPECT_LT(loudness(0.8f, 1.0f), 1e-4) << "and ends after 0.2 s";
}

}  // namespace

// The sound device plays the game's own mix as 16-bit stereo. SDL's file
// writer stands in for a sound card, writing as fast as it can. In a child left
// with _Exit: the system's message bus, which SDL's audio may start, keeps
// allocations until exit, which is not this program's leak check to judge.
namespace {
std::string playToAFile(const std::filesystem::path& file) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    std::string why;
    std::unique_ptr<core::AudioBackend> device = core::openSdlAudio(why);
    if (!device) return "no device: " + why;
    std::vector<float> wave(441);
    for (size_t i = 0; i < wave.size(); ++i) wave[i] = std::sin(float(i) * 0.3f) * 0.5f;
    core::AudioClip tone{.name = "tone", .samples = core::toPcm16(wave), .sampleRate = 44100, .length = 0.01f,
                         .loaded = true};
    if (device->start(tone, 0, true) < 0) return "the tone found no voice";
    // Polled, not timed: the device thread writes a second of sound in a few milliseconds.
    constexpr std::uintmax_t kSecondOfStereo = 44100 * 2 * sizeof(int16_t);
    for (int wait = 0; wait < 1000; ++wait) {
        std::error_code error;
        if (std::filesystem::file_size(file, error) >= kSecondOfStereo) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    device.reset();

    std::ifstream in(file, std::ios::binary);
    std::vector<int16_t> written(kSecondOfStereo / sizeof(int16_t));
    if (!in.read(reinterpret_cast<char*>(written.data()), static_cast<std::streamsize>(kSecondOfStereo)))
        return "less than a second of sound reached the device";
    int loud = 0;
    for (size_t i = 0; i < written.size(); i += 2) {
        if (written[i] != written[i + 1]) return "left and right differ at frame " + std::to_string(i / 2);
        loud += std::abs(written[i]) > 1000;
    }
    if (loud < 44100 / 2) return std::to_string(loud) + " loud frames of 44100: the looping tone is mostly silence";
    return {};
}
}  // namespace

TEST(SoundDevice, TheMixReachesTheDeviceAsStereo) {
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "sound_device_test.raw";
    std::filesystem::remove(file);
    EXPECT_EXIT(
        {
            const std::string failure = playToAFile(file);
            std::fputs(failure.c_str(), stderr);
            std::fflush(stderr);
            std::_Exit(failure.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove(file);
}
