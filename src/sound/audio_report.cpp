// The "audio" section of the --report file: the global pause, the player's
// volumes and the clips sounding at exit, so a run's sound can be checked
// from outside.
#include "core/audio/audio.hpp"
#include "core/objects/report.hpp"
#include "core/objects/world.hpp"

#include <nlohmann/json.hpp>

namespace {

void fillAudioSection(core::World& world, nlohmann::json& section) {
    const core::Audio* audio = world.findSystem<core::Audio>();
    if (!audio) return;
    section["pause"] = audio->pause;
    section["held"] = audio->holds > 0;
    section["master"] = audio->mix.master;
    section["music"] = audio->mix.music;
    section["effects"] = audio->mix.effects;
    section["muted"] = audio->mix.muted;
    section["playing"] = audio->playingClipNames();
}

}  // namespace

DM_REGISTER_REPORT_SECTION("audio", fillAudioSection);
