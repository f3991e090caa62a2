/*
 * Plays short effects that the constructor synthesises once, by mixing them in SDL's audio
 * callback. Play puts an effect into a voice; the callback, which runs on SDL's audio thread, has
 * Mix add the busy voices into each buffer. The two share the voices under the device lock and the
 * volume through an atomic. The effect buffers stay unchanged once playback starts, so voices can
 * simply point into them.
 */
#include "frontend/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace frontend {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kBufferFrames = 512;

}  // namespace

SdlAudio::SdlAudio(platform::ILog& log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.Warning(std::string("no sound: ") + SDL_GetError());
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Rate and channel count may come back different, so both are read from have below. The format
    // may not change, which lets Callback treat the stream as floats.
    device_ =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        log.Warning(std::string("no sound device: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    channels_ = std::max<int>(1, have.channels);
    for (Sfx sfx : {Sfx::Eat, Sfx::Sprint, Sfx::Death, Sfx::Jingle})
        effects_[size_t(sfx)] = SynthesizeSfx(sfx, have.freq);
    // The device opens paused. Starting it last keeps the callback from running before the effects
    // and channel count are set.
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    if (device_ == 0) return;
    // Closing ends the callback before the voices and effects it reads are destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::SetMasterVolume(float volume) {
    if (std::isnan(volume)) return;
    volume_.store(std::clamp(volume, 0.0f, 1.0f));
}

void SdlAudio::Play(Sfx sfx) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    Voice* slot = &voices_[0];
    for (Voice& v : voices_) {
        if (!v.samples) {
            slot = &v;
            break;
        }
        // With no voice free, the lowest start number marks the effect that began first.
        if (v.started < slot->started) slot = &v;
    }
    *slot = {&effects_[size_t(sfx)], 0, ++started_};
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::Callback(void* self, uint8_t* stream, int bytes) {
    auto* audio = static_cast<SdlAudio*>(self);
    std::memset(stream, 0, size_t(bytes));
    // In stereo, 4096 bytes are 1024 floats and so 512 frames.
    const int frames = bytes / int(sizeof(float)) / audio->channels_;
    audio->Mix(reinterpret_cast<float*>(stream), frames);
}

void SdlAudio::Mix(float* out, int frames) {
    const float volume = volume_.load();
    for (Voice& v : voices_) {
        if (!v.samples) continue;
        const std::vector<float>& s = *v.samples;
        // The position carries over between buffers: of 700 samples, 512 go out now and 188 in the
        // next one.
        for (int f = 0; f < frames && v.position < s.size(); ++f, ++v.position)
            for (int c = 0; c < channels_; ++c)
                out[f * channels_ + c] += s[v.position] * volume;
        if (v.position >= s.size()) v.samples = nullptr;
    }
    // Clipped only after all voices are summed: two at 0.7 give 1.4, cut to 1.
    for (int i = 0; i < frames * channels_; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace frontend

namespace frontend {

void SdlAudio::PlayCue(platform::SoundCue cue) {
    switch (cue) {
        case platform::SoundCue::Eat: Play(Sfx::Eat); break;
        case platform::SoundCue::Sprint: Play(Sfx::Sprint); break;
        case platform::SoundCue::Death: Play(Sfx::Death); break;
    }
}

}  // namespace frontend
