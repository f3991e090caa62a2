/*
 * Synthesises the effects once, at construction, and hands their samples to the page's script,
 * which later plays them by the same index; without a page object the calls do nothing.
 */
#include "frontend/web/WebAudio.h"

#include <emscripten.h>

#include <cmath>
#include <vector>

#include "frontend/core/Synth.h"

namespace frontend {
namespace {

constexpr int kSampleRate = 44100;

// clang-format off
EM_JS(void, JsAudioEffect, (int index, const float* samples, int count, int rate), {
    const page = window.snakeArenaPage;
    if (page) page.audio.addEffect(index, HEAPF32.slice(samples >> 2, (samples >> 2) + count), rate);
});
EM_JS(void, JsAudioVolume, (float volume), {
    const page = window.snakeArenaPage;
    if (page) page.audio.setVolume(volume);
});
EM_JS(void, JsAudioPlay, (int index), {
    const page = window.snakeArenaPage;
    if (page) page.audio.play(index);
});
// clang-format on

int EffectOf(platform::SoundCue cue) {
    switch (cue) {
        case platform::SoundCue::Eat:
            return int(Sfx::Eat);
        case platform::SoundCue::Sprint:
            return int(Sfx::Sprint);
        case platform::SoundCue::Death:
            return int(Sfx::Death);
    }
    // A value outside the three cases gives -1, which PlayCue drops.
    return -1;
}

}  // namespace

WebAudio::WebAudio() {
    for (Sfx sfx : {Sfx::Eat, Sfx::Sprint, Sfx::Death}) {
        const std::vector<float> samples = SynthesizeSfx(sfx, kSampleRate);
        // The script slices its own copy out of the heap, so the vector may die at the end of each
        // pass.
        JsAudioEffect(int(sfx), samples.data(), int(samples.size()), kSampleRate);
    }
}

void WebAudio::SetMasterVolume(float volume) {
    // NaN fails both comparisons below and would pass through the clamp unchanged.
    if (std::isnan(volume)) return;
    volume_ = volume < 0 ? 0 : volume > 1 ? 1 : volume;
    JsAudioVolume(volume_);
}

void WebAudio::PlayCue(platform::SoundCue cue) {
    const int effect = EffectOf(cue);
    if (effect >= 0) JsAudioPlay(effect);
}

}  // namespace frontend
