#include "core/audio/audio.hpp"

#include "core/objects/assets.hpp"
#include "core/audio/audio_backend.hpp"
#include "core/audio/synth.hpp"
#include "core/objects/world.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <utility>

namespace core {

DM_REGISTER_COMPONENT(AudioSource);
DM_REGISTER_COMPONENT(AudioListener);

std::vector<std::int16_t> toPcm16(std::span<const float> samples) {
    std::vector<std::int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
        return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * AudioClip::kPcmFullScale));
    });
    return pcm;
}

// ---- AudioSource -------------------------------------------------------------

void AudioSource::describe(Describe<AudioSource>& d) {
    d.field("clip", &AudioSource::clip)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .method("Play", &AudioSource::Play)
        .method("Stop", &AudioSource::Stop);
}

Audio& AudioSource::audio() const { return world().system<Audio>(); }

void AudioSource::OnEnable() {
    audio().add(*this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    // Stop gives the backend voices back first: once removed, the source is no longer visited by
    // afterInput or endFrame, so nothing would end them.
    Stop();
    audio().remove(*this);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled() || !clip) return;
    // Resets the whole voice, so position returns to 0 and handedOver to false; the next endFrame
    // then starts the clip afresh.
    stopVoice(main_);
    main_.clip = clip;
}

void AudioSource::PlayOneShot(const AudioClip* shot, float volumeScale) {
    if (!isActiveAndEnabled() || !shot) return;
    // Shots are appended, so the front is the oldest. With eight running, a ninth releases the
    // first one's backend voice before its entry is erased.
    if (oneShots_.size() >= kMaxOneShots) {
        stopVoice(oneShots_.front());
        oneShots_.erase(oneShots_.begin());
    }
    oneShots_.push_back({.clip = shot, .volumeScale = volumeScale});
}

void AudioSource::Stop() {
    stopVoice(main_);
    for (Voice& shot : oneShots_) stopVoice(shot);
    oneShots_.clear();
}

bool AudioSource::isPlaying() const { return main_.clip || !oneShots_.empty(); }

float AudioSource::time() const { return main_.clip ? main_.position : 0.0f; }

// Clearing the voice also nulls its clip, which is what makes isPlaying() and endFrame treat
// `main_` as silent.
void AudioSource::stopVoice(Voice& voice) {
    if (voice.handedOver) audio().stopVoice(voice.backendVoice);
    voice = {};
}

bool AudioSource::advance(Voice& voice, float seconds, bool looping) {
    // A negative pitch counts as 0 and holds the position. At pitch 2, a 0.25 s frame moves the
    // voice 0.5 s.
    voice.position += seconds * std::max(pitch, 0.0f);
    const float length = voice.clip->length;
    if (voice.position < length) return true;
    // The overshoot is kept: position 1.3 in a 1 s loop becomes 0.3. A clip of zero length ends
    // even when looping, since fmod by 0 would give NaN.
    if (looping && length > 0) {
        voice.position = std::fmod(voice.position, length);
        return true;
    }
    stopVoice(voice);
    return false;
}

void AudioSource::advance(float seconds) {
    if (main_.clip) advance(main_, seconds, loop);
    // A shot that runs out is stopped inside the predicate and erased at once, so no entry with a
    // null clip stays behind for endFrame to dereference.
    std::erase_if(oneShots_, [&](Voice& shot) { return !advance(shot, seconds, false); });
}

// ---- AudioListener -----------------------------------------------------------

void AudioListener::OnEnable() { world().system<Audio>().listeners_ += 1; }

// A count rather than a flag: with two listeners enabled, disabling one leaves 1 and sound is
// still heard.
void AudioListener::OnDisable() { world().system<Audio>().listeners_ -= 1; }

// ---- Audio -------------------------------------------------------------------

Audio::Audio(World& world, std::unique_ptr<AudioBackend> backend) : world_(world), backend_(std::move(backend)) {
    const auto began = std::chrono::steady_clock::now();
    loadClips();
    loadMilliseconds_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
}

// Samples made on a worker, handed over on the main thread (the backend is not shared).
struct Audio::Synthesis {
    std::mutex mutex;
    std::vector<std::pair<AudioClip*, std::vector<std::int16_t>>> ready;  // under `mutex`
    size_t pending = 0;
    std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
    // Declared last so it is destroyed first: its destructor requests a stop and joins while the
    // mutex and `ready` still exist.
    std::jthread worker;
};

// The device mixes from the clips' samples on a thread of its own: it goes first.
Audio::~Audio() { backend_.reset(); }

bool Audio::hasDevice() const { return backend_->hasDevice(); }

const AudioClip* Audio::clip(std::string_view name) const {
    // The first match wins if names repeat. Each clip has its own allocation, so the returned
    // pointer stays valid when `clips_` grows.
    for (auto& c : clips_)
        if (c->name == name) return c.get();
    return nullptr;
}

void Audio::loadClips() {
    std::string text;
    if (!world_.assets().readText("sounds.json", text)) return;
    std::vector<std::string> errors;
    synth::RecipeBook book = synth::parseRecipes(text, "sounds.json", errors);
    for (const std::string& e : errors) world_.log().error(e);

    for (const synth::Recipe& recipe : book.recipes) {
        auto clip = std::make_unique<AudioClip>();
        clip->name = recipe.name;
        clip->sampleRate = book.sampleRate;
        clip->length = recipe.length;
        clip->music = clip->name.ends_with("Music");
        clips_.push_back(std::move(clip));
    }
    // Only a device needs the samples; the playing state needs the length alone.
    if (backend_->hasDevice()) makeSamples(book);
}

// The clips were made from these recipes, one each and in their order.
void Audio::makeSamples(const synth::RecipeBook& book) {
    if (world_.options().backgroundLoading) {
        synthesiseInBackground(book.recipes, book.sampleRate);
        return;
    }
    const auto began = std::chrono::steady_clock::now();
    for (size_t i = 0; i < clips_.size(); ++i) {
        clips_[i]->samples = toPcm16(synth::render(book.recipes[i], book.sampleRate));
        backend_->addClip(*clips_[i]);
        clips_[i]->loaded = true;
    }
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    world_.log().infof("audio: {} clips synthesised in {:.1f} ms", clips_.size(), ms);
}

void Audio::attachDevice(std::unique_ptr<AudioBackend> device) {
    if (hasDevice() || !device->hasDevice()) return;
    backend_ = std::move(device);
    // The recipes again, as the start read them (their mistakes were logged then).
    std::string text;
    if (!world_.assets().readText("sounds.json", text)) return;
    std::vector<std::string> errors;
    const synth::RecipeBook book = synth::parseRecipes(text, "sounds.json", errors);
    if (book.recipes.size() == clips_.size()) makeSamples(book);
}

void Audio::synthesiseInBackground(std::vector<synth::Recipe> recipes, int sampleRate) {
    synthesis_ = std::make_unique<Synthesis>();
    synthesis_->pending = clips_.size();
    std::vector<AudioClip*> clips;
    for (auto& clip : clips_) clips.push_back(clip.get());
    Synthesis& job = *synthesis_;
    job.worker = std::jthread([&job, clips, recipes = std::move(recipes), sampleRate](std::stop_token stop) {
        for (size_t i = 0; i < clips.size() && !stop.stop_requested(); ++i) {
            std::vector<std::int16_t> samples = toPcm16(synth::render(recipes[i], sampleRate));
            std::lock_guard lock(job.mutex);
            job.ready.emplace_back(clips[i], std::move(samples));
        }
    });
}

void Audio::collectSynthesised() {
    if (!synthesis_ || synthesis_->pending == 0) return;
    std::vector<std::pair<AudioClip*, std::vector<std::int16_t>>> ready;
    {
        std::lock_guard lock(synthesis_->mutex);
        ready.swap(synthesis_->ready);
    }
    for (auto& [clip, samples] : ready) {
        clip->samples = std::move(samples);
        backend_->addClip(*clip);
        clip->loaded = true;
        synthesis_->pending -= 1;
    }
    if (!ready.empty() && synthesis_->pending == 0) {
        const auto ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - synthesis_->began).count();
        world_.log().infof("audio: {} clips synthesised in the background in {:.1f} ms", clips_.size(), ms);
    }
}

float Audio::masterGain() const {
    const bool away = mix.muteOnFocusLoss && !world_.input.hasFocus();
    return listening() && !mix.muted && !away ? std::clamp(mix.master, 0.0f, 1.0f) : 0.0f;
}

std::vector<std::string> Audio::playingClipNames() const {
    std::vector<std::string> names;
    for (const AudioSource* source : sources_) {
        if (source->main_.clip) names.push_back(source->main_.clip->name);
        for (const AudioSource::Voice& shot : source->oneShots_)
            if (shot.clip) names.push_back(shot.clip->name);
    }
    return names;
}

float Audio::channelGain(const AudioClip& clip) const {
    return std::clamp(clip.music ? mix.music : mix.effects, 0.0f, 1.0f);
}

void Audio::add(AudioSource& source) { sources_.push_back(&source); }

void Audio::remove(AudioSource& source) { std::erase(sources_, &source); }

void Audio::stopVoice(int backendVoice) {
    // -1 marks a voice the backend declined to start, so there is nothing to stop.
    if (backendVoice >= 0) backend_->stop(backendVoice);
}

void Audio::afterInput() {
    if (paused()) return;
    const float seconds = world_.time.unscaledDeltaTime;
    for (AudioSource* source : sources_)
        if (source->isPlaying()) source->advance(seconds);
}

void Audio::endFrame() {
    backend_->setPaused(paused());
    backend_->setMasterGain(masterGain());
    if (!backend_->hasDevice()) return;
    collectSynthesised();
    for (AudioSource* source : sources_) {
        auto hand = [&](AudioSource::Voice& voice, bool looping) {
            // A clip still being made starts where its voice has got to by the time it is ready.
            if (!voice.clip->loaded) return;
            if (!voice.handedOver) {
                voice.backendVoice = backend_->start(*voice.clip, voice.position, looping);
                voice.handedOver = true;
            }
            if (voice.backendVoice >= 0)
                backend_->set(voice.backendVoice, source->volume * voice.volumeScale * channelGain(*voice.clip),
                              source->pitch, looping);
        };
        if (source->main_.clip) hand(source->main_, source->loop);
        for (AudioSource::Voice& shot : source->oneShots_) hand(shot, false);
    }
}

// ---- Clip references ---------------------------------------------------------

bool FieldCodec<const AudioClip*>::read(const Json& j, const AudioClip*& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    constexpr std::string_view kScheme = "sound:";
    if (!j.is_string() || !j.get<std::string>().starts_with(kScheme))
        return ctx.fail("expected a sound \"sound:name\"");
    const Audio* audio = ctx.assets ? ctx.assets->world().findSystem<Audio>() : nullptr;
    if (!audio) return ctx.fail("sounds cannot be used here");
    // "sound:click" looks up "click". The result points into Audio's own clips, so the field does
    // not own it.
    const std::string name = j.get<std::string>().substr(kScheme.size());
    out = audio->clip(name);
    if (!out) return ctx.fail("unknown sound \"" + name + "\" (not in sounds.json)");
    return true;
}

}  // namespace core
