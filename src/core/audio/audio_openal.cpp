#include "core/audio/audio.hpp"
#include "core/audio/audio_backend.hpp"
#include "core/audio/mixer.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace core {

namespace {

constexpr int kFallbackRate = 44100;
constexpr size_t kBuffers = 4;
constexpr size_t kFramesPerBuffer = 512;  // four of them: about 46 ms between a shot and its sound
constexpr auto kPollEvery = std::chrono::milliseconds(4);

// One stereo stream fed from our own mixer on a thread of its own, so a long
// frame never starves the device and the mix is ours to limit.
class OpenAlAudio final : public AudioBackend {
public:
    OpenAlAudio(ALCdevice* device, ALCcontext* context, int sampleRate)
        : device_(device), context_(context), mixer_(sampleRate) {
        alGenSources(1, &source_);
        alGenBuffers(static_cast<ALsizei>(kBuffers), buffers_.data());
        if (alIsExtensionPresent("AL_SOFT_direct_channels")) alSourcei(source_, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        for (ALuint buffer : buffers_) fill(buffer);
        alSourceQueueBuffers(source_, static_cast<ALsizei>(kBuffers), buffers_.data());
        alSourcePlay(source_);
        streamer_ = std::jthread([this](std::stop_token stop) { stream(stop); });
    }
    ~OpenAlAudio() override {
        streamer_ = {};
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
        alDeleteBuffers(static_cast<ALsizei>(kBuffers), buffers_.data());
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    bool hasDevice() const override { return true; }
    // The mixer reads the clip's own samples.
    void addClip(const AudioClip&) override {}
    int start(const AudioClip& clip, float offset, bool loop) override { return mixer_.start(clip, offset, loop); }
    void set(int voice, float gain, float pitch, bool loop) override { mixer_.set(voice, gain, pitch, loop); }
    void stop(int voice) override { mixer_.stop(voice); }
    void setPaused(bool paused) override { mixer_.setPaused(paused); }
    void setMasterGain(float gain) override { mixer_.setMasterGain(gain); }

private:
    void fill(ALuint buffer) {
        mixer_.render(mono_);
        for (size_t i = 0; i < kFramesPerBuffer; ++i) {
            const auto s = static_cast<int16_t>(std::clamp(mono_[i], -1.0f, 1.0f) * 32767.0f);
            stereo_[2 * i] = s;
            stereo_[2 * i + 1] = s;
        }
        alBufferData(buffer, AL_FORMAT_STEREO16, stereo_.data(), static_cast<ALsizei>(sizeof(stereo_)),
                     mixer_.sampleRate());
    }

    void stream(std::stop_token stop) {
        while (!stop.stop_requested()) {
            std::this_thread::sleep_for(kPollEvery);
            ALint processed = 0;
            alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
            for (; processed > 0; --processed) {
                ALuint buffer = 0;
                alSourceUnqueueBuffers(source_, 1, &buffer);
                fill(buffer);
                alSourceQueueBuffers(source_, 1, &buffer);
            }
            // Ran dry (the machine stalled): start again rather than stay silent.
            ALint state = 0;
            alGetSourcei(source_, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING) alSourcePlay(source_);
        }
    }

    ALCdevice* device_;
    ALCcontext* context_;
    Mixer mixer_;
    ALuint source_ = 0;
    std::array<ALuint, kBuffers> buffers_{};
    std::array<float, kFramesPerBuffer> mono_{};
    std::array<int16_t, 2 * kFramesPerBuffer> stereo_{};
    std::jthread streamer_;  // last: it stops before what it feeds goes
};

}  // namespace

std::unique_ptr<AudioBackend> openOpenAlAudio(std::string& why) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        why = "no sound device";
        return nullptr;
    }
    // The mix is ours, so one stereo source is all the context needs; by default
    // it readies 256 voices with their sends.
    const ALCint attributes[] = {ALC_MONO_SOURCES, 0, ALC_STEREO_SOURCES, 1, ALC_MAX_AUXILIARY_SENDS, 0, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        why = "the sound device gives no context";
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    return std::make_unique<OpenAlAudio>(device, context, rate > 0 ? rate : kFallbackRate);
}

}  // namespace core
