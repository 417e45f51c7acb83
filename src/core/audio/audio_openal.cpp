/*
 * Plays clips through OpenAL on a fixed pool of sources. addClip uploads a clip's samples into a
 * buffer, start attaches that buffer to a free source and returns its index as the voice number,
 * and set and stop work on that index. A voice stays busy until stop is called, even if the device
 * has finished it, so the caller's bookkeeping decides when it is free again.
 */
#include "core/audio/audio.hpp"
#include "core/audio/audio_backend.hpp"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>

namespace core {

namespace {

constexpr size_t kVoices = 32;
constexpr float kLowestPitch = 0.01f;  // OpenAL refuses 0

class OpenAlAudio final : public AudioBackend {
public:
    // Takes over the device and context, which must already be current because the sources are
    // generated in it.
    OpenAlAudio(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
        alGenSources(static_cast<ALsizei>(kVoices), sources_.data());
    }
    ~OpenAlAudio() override {
        // Order matters: stop detaches the buffers, since OpenAL refuses to delete one still
        // attached to a source, and the context must be released before it is destroyed and its
        // device closed.
        for (size_t i = 0; i < kVoices; ++i) stop(static_cast<int>(i));
        alDeleteSources(static_cast<ALsizei>(kVoices), sources_.data());
        for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    bool hasDevice() const override { return true; }

    void addClip(const AudioClip& clip) override {
        std::vector<int16_t> pcm(clip.samples.size());
        // Clamping first keeps the cast in range: 1.2 becomes 32767, and 0.5 becomes 16383.
        std::transform(clip.samples.begin(), clip.samples.end(), pcm.begin(),
                       [](float s) { return static_cast<int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767.0f); });
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                     clip.sampleRate);
        // Keyed by address, so a clip must stay where it is for as long as it is played.
        buffers_[&clip] = buffer;
    }

    int start(const AudioClip& clip, float offset, bool loop) override {
        auto buffer = buffers_.find(&clip);
        auto free = std::find(busy_.begin(), busy_.end(), false);
        // Gives -1 for a clip that was not uploaded or when all 32 voices are busy; no running
        // sound is cut off.
        if (buffer == buffers_.end() || free == busy_.end()) return -1;
        const size_t voice = static_cast<size_t>(free - busy_.begin());
        const ALuint source = sources_[voice];
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer->second));
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcef(source, AL_SEC_OFFSET, offset);
        alSourcePlay(source);
        // Playing and then pausing leaves the source in AL_PAUSED, the state setPaused(false)
        // looks for when it resumes voices.
        if (paused_) alSourcePause(source);
        busy_[voice] = true;
        return static_cast<int>(voice);
    }

    void set(int voice, float gain, float pitch, bool loop) override {
        // `voice` must be a number start gave out; the caller filters out -1.
        const ALuint source = sources_[static_cast<size_t>(voice)];
        alSourcef(source, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
        alSourcef(source, AL_PITCH, std::max(pitch, kLowestPitch));
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }

    void stop(int voice) override {
        const size_t i = static_cast<size_t>(voice);
        if (voice < 0 || i >= kVoices || !busy_[i]) return;
        alSourceStop(sources_[i]);
        // Detached only after stopping, because OpenAL rejects a buffer change on a playing
        // source.
        alSourcei(sources_[i], AL_BUFFER, 0);
        busy_[i] = false;
    }

    void setPaused(bool paused) override {
        if (paused == paused_) return;
        paused_ = paused;
        for (size_t i = 0; i < kVoices; ++i) {
            if (!busy_[i]) continue;
            if (paused) {
                alSourcePause(sources_[i]);
                continue;
            }
            // A voice that ran out on the device meanwhile must not start over.
            ALint state = 0;
            alGetSourcei(sources_[i], AL_SOURCE_STATE, &state);
            if (state == AL_PAUSED) alSourcePlay(sources_[i]);
        }
    }

    void setMasterGain(float gain) override {
        // Called every frame, so unchanged values are skipped. The initial 1 matches OpenAL's
        // default listener gain.
        if (gain == masterGain_) return;
        masterGain_ = gain;
        alListenerf(AL_GAIN, gain);
    }

private:
    ALCdevice* device_;
    ALCcontext* context_;
    std::array<ALuint, kVoices> sources_{};
    std::array<bool, kVoices> busy_{};
    std::unordered_map<const AudioClip*, ALuint> buffers_;
    bool paused_ = false;
    float masterGain_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> openOpenAlAudio(std::string& why) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        why = "no sound device";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        why = "the sound device gives no context";
        // `why` is set and whatever was opened is released, context before device.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenAlAudio>(device, context);
}

}  // namespace core
