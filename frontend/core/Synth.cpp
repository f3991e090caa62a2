#include "frontend/core/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace frontend {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kFadeSeconds = 0.004;  // the edges ramp over this long

struct Voice {
    double seconds;
    double gain;
};

// A deterministic noise source: the same sound every run.
class Noise {
  public:
    double Next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return double(state_ >> 11) / double(1ull << 53) * 2.0 - 1.0;
    }

  private:
    uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

std::vector<float> Render(int rate, double seconds, auto sample) {
    const size_t count = size_t(std::max(1.0, seconds * rate));
    std::vector<float> out(count);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        const double u = t / seconds;  // 0..1 through the sound
        const double edge = std::min({1.0, t / kFadeSeconds, (seconds - t) / kFadeSeconds});
        out[i] = float(std::clamp(sample(t, u, phase) * std::max(0.0, edge), -1.0, 1.0));
    }
    return out;
}

}  // namespace

std::vector<float> SynthesizeSfx(Sfx sfx, int sampleRate) {
    const int rate = std::max(8000, sampleRate);
    switch (sfx) {
        case Sfx::Eat:
            // A short rising blip.
            return Render(rate, 0.09, [rate](double, double u, double& phase) {
                phase += kTwoPi * (620 + 900 * u) / rate;
                return 0.5 * std::sin(phase) * std::exp(-4 * u);
            });
        case Sfx::Sprint: {
            // A breathy whoosh: noise through a low-pass whose cut-off rises and falls.
            Noise noise;
            double low = 0;
            return Render(rate, 0.32, [&, rate](double, double u, double&) {
                const double cutoff = 300 + 2200 * std::sin(std::numbers::pi * u);
                const double k = 1 - std::exp(-kTwoPi * cutoff / rate);
                low += k * (noise.Next() - low);
                return 0.9 * low * std::sin(std::numbers::pi * u);
            });
        }
        case Sfx::Death: {
            // A falling, buzzing tone with a little grit.
            Noise noise;
            return Render(rate, 0.7, [&, rate](double, double u, double& phase) {
                phase += kTwoPi * (420 * std::pow(0.18, u)) / rate;
                const double square = std::sin(phase) + std::sin(3 * phase) / 3;
                return (0.38 * square + 0.06 * noise.Next()) * (1 - u);
            });
        }
        case Sfx::Jingle:
            // The house ad's four rising notes, a major arpeggio with a soft bell decay.
            return Render(rate, 0.8, [rate](double t, double, double& phase) {
                constexpr double kNotes[] = {523.25, 659.25, 783.99, 1046.5};
                const int note = std::min(3, int(t / 0.2));
                const double local = t - note * 0.2;
                phase += kTwoPi * kNotes[note] / rate;
                return 0.35 * std::sin(phase) * std::exp(-5 * local);
            });
    }
    return {};
}

}  // namespace frontend
