#pragma once

#include "platform/services/Application.h"

namespace frontend {

/// The game's audio through Web Audio: the synthesised effects under one master gain. The
/// browser lets a page make sound only after the player touches it, so the page starts the
/// audio on the first touch, click or key; cues before that are silent. While the page is
/// hidden the audio is suspended.
class WebAudio final : public platform::IAudio {
  public:
    WebAudio();

    /// NaN is ignored; other values are clamped to 0..1.
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override { return volume_; }
    void PlayCue(platform::SoundCue cue) override;

  private:
    float volume_ = 1.0f;
};

}  // namespace frontend
