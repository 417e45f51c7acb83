/*
 * Stands in for a sound device and discards every call. start returns -1, so callers hold no voice
 * to set or stop, while the Audio system still tracks playing time.
 */
#include "core/audio/audio_backend.hpp"

namespace core {

namespace {
class SilentAudio final : public AudioBackend {
public:
    bool hasDevice() const override { return false; }
    void addClip(const AudioClip&) override {}
    int start(const AudioClip&, float, bool) override { return -1; }
    void set(int, float, float, bool) override {}
    void stop(int) override {}
    void setPaused(bool) override {}
    void setMasterGain(float) override {}
};
}  // namespace

std::unique_ptr<AudioBackend> makeSilentAudio() { return std::make_unique<SilentAudio>(); }

}  // namespace core
