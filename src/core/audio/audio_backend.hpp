#pragma once
// Where sound goes: a device (SDL's audio, audio_sdl.cpp) or nowhere
// (audio_silent.cpp). The Audio system keeps the playing state itself; a
// backend only makes it heard.
#include <memory>
#include <string>

namespace core {

struct AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool hasDevice() const = 0;
    // Once per clip, after its samples are rendered.
    virtual void addClip(const AudioClip& clip) = 0;
    // A voice number, or -1 when nothing will be heard (no voice free, no device).
    virtual int start(const AudioClip& clip, float offset, bool loop) = 0;
    virtual void set(int voice, float gain, float pitch, bool loop) = 0;
    virtual void stop(int voice) = 0;
    virtual void setPaused(bool paused) = 0;
    virtual void setMasterGain(float gain) = 0;
};

std::unique_ptr<AudioBackend> makeSilentAudio();
// Null, with the reason, when no device opens.
std::unique_ptr<AudioBackend> openSdlAudio(std::string& why);

}  // namespace core
