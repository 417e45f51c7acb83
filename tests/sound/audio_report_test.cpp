// The "audio" section of the --report file says how a run's sound stood at exit.
#include "core/audio/audio.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/report.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

TEST(AudioReport, SaysThePauseTheVolumesAndTheClipsPlaying) {
    testing_support::TestWorld tw;
    core::Audio& audio = tw->system<core::Audio>();
    audio.pause = true;
    audio.mix.master = 0.8f;
    audio.mix.music = 0.25f;
    audio.mix.effects = 0.5f;
    auto* source = tw->createObject("Engine")->AddComponent<core::AudioSource>();
    source->clip = audio.clip("crash");
    source->loop = true;
    source->Play();
    source->PlayOneShot(audio.clip("click"));

    nlohmann::json report;
    core::fillReportSections(*tw, report);
    const nlohmann::json& section = report["audio"];
    EXPECT_EQ(section["pause"], true);
    EXPECT_FLOAT_EQ(section["master"].get<float>(), 0.8f);
    EXPECT_FLOAT_EQ(section["music"].get<float>(), 0.25f);
    EXPECT_FLOAT_EQ(section["effects"].get<float>(), 0.5f);
    EXPECT_EQ(section["muted"], false);
    EXPECT_EQ(section["playing"], (nlohmann::json{"crash", "click"}));
}

}  // namespace
