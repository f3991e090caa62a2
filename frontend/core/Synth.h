#pragma once

#include <vector>

namespace frontend {

/// The game's few sound effects, made in code.
enum class Sfx { Eat, Sprint, Death, Jingle };

/// The samples of one effect: mono, `sampleRate` per second, each within -1..1, with a
/// start and an end at silence so it never clicks.
std::vector<float> SynthesizeSfx(Sfx sfx, int sampleRate);

}  // namespace frontend
