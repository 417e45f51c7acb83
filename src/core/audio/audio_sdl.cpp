#include "core/audio/audio.hpp"
#include "core/audio/audio_backend.hpp"
#include "core/audio/mixer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace core {

namespace {

constexpr int kSampleRate = 44100;
constexpr Uint16 kFramesPerCallback = 1024;  // about 23 ms between a shot and its sound

// The device pulls our own mix, one stereo stream, on its own thread. The mix
// is ours, so the device needs nothing but a stream: a library of 3D voices
// would ready hundreds of them (8 MB) for the one stream we play.
class SdlAudio final : public AudioBackend {
public:
    SdlAudio() : mixer_(kSampleRate) {}
    ~SdlAudio() override {
        if (device_) SDL_CloseAudioDevice(device_);
    }

    bool open(std::string& why) {
        SDL_AudioSpec want{};
        want.freq = kSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = kFramesPerCallback;
        want.callback = [](void* self, Uint8* stream, int bytes) { static_cast<SdlAudio*>(self)->fill(stream, bytes); };
        want.userdata = this;
        SDL_AudioSpec have{};
        // The device may differ: SDL converts our stream to what it takes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!device_) {
            why = std::string("no sound device (") + SDL_GetError() + ")";
            return false;
        }
        mono_.resize(have.samples ? have.samples : kFramesPerCallback);
        SDL_PauseAudioDevice(device_, 0);
        return true;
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
    void fill(Uint8* stream, int bytes) {
        auto* out = reinterpret_cast<int16_t*>(stream);
        size_t frames = static_cast<size_t>(bytes) / (2 * sizeof(int16_t));
        while (frames > 0) {
            const size_t n = std::min(frames, mono_.size());
            const std::span<float> mono(mono_.data(), n);
            mixer_.render(mono);
            for (const float sample : mono) {
                const auto s = static_cast<int16_t>(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
                *out++ = s;
                *out++ = s;
            }
            frames -= n;
        }
    }

    Mixer mixer_;
    std::vector<float> mono_;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace

// The audio subsystem stays up until the window's SDL_Quit, device or not:
// quitting it waits for the driver's device watcher, and ALSA's sleeps 100 ms,
// which a failed open would add to the launch.
std::unique_ptr<AudioBackend> openSdlAudio(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("no sound device (") + SDL_GetError() + ")";
        return nullptr;
    }
    auto audio = std::make_unique<SdlAudio>();
    if (!audio->open(why)) return nullptr;
    return audio;
}

}  // namespace core
