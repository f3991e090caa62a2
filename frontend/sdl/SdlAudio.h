#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "frontend/core/Synth.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace frontend {

/// The game's audio: the master volume over one output device, and the few synthesised
/// effects. Without a sound device the game plays on silently (the volume is still kept).
class SdlAudio final : public platform::IAudio {
  public:
    explicit SdlAudio(platform::ILog& log);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// NaN is ignored; other values are clamped to 0..1.
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override { return volume_.load(); }

    /// Starts an effect; when all voices are busy the oldest one makes way.
    void Play(Sfx sfx);
    void PlayCue(platform::SoundCue cue) override;
    bool HasDevice() const { return device_ != 0; }

  private:
    struct Voice {
        const std::vector<float>* samples = nullptr;
        size_t position = 0;
        uint64_t started = 0;
    };
    static void Callback(void* self, uint8_t* stream, int bytes);
    void Mix(float* out, int frames);

    std::atomic<float> volume_{1.0f};
    uint32_t device_ = 0;
    int channels_ = 2;
    std::array<std::vector<float>, 4> effects_;
    std::array<Voice, 8> voices_;  // guarded by the device lock
    uint64_t started_ = 0;
};

}  // namespace frontend
