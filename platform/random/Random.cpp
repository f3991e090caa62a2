#include "platform/random/Random.h"

#include <cmath>

namespace platform {
namespace {

uint64_t SplitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void Random::Seed(uint64_t seed) {
    // splitmix64 is a bijection of its counter, so the four words are never all zero.
    for (uint64_t& word : state_)
        word = SplitMix64(seed);
}

int32_t Random::Integer(int32_t a, int32_t b) {
    if (a > b) {
        const int32_t t = a;
        a = b;
        b = t;
    }
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a) + 1;
    if (span > 0xFFFFFFFFull) return static_cast<int32_t>(static_cast<uint32_t>(Next64() >> 32));
    // Lemire's multiply-shift: the high half of x * span is the draw; the rare low halves
    // below 2^32 mod span are redrawn so every value gets the same share of x.
    const uint32_t range = static_cast<uint32_t>(span);
    uint64_t m = (Next64() >> 32) * range;
    if (static_cast<uint32_t>(m) < range) {
        const uint32_t threshold = (0u - range) % range;
        while (static_cast<uint32_t>(m) < threshold)
            m = (Next64() >> 32) * range;
    }
    return static_cast<int32_t>(static_cast<int64_t>(a) + static_cast<int64_t>(m >> 32));
}

float Random::Real(float a, float b) {
    // 32 bits spread over [0, 1] with both ends included.
    const double u = static_cast<double>(Next64() >> 32) / 4294967295.0;
    const double v = static_cast<double>(a) + (static_cast<double>(b) - a) * u;
    const float lo = a < b ? a : b;
    const float hi = a < b ? b : a;
    return Clamp(static_cast<float>(v), lo, hi);
}

Vector3 Random::OnUnitSphere() {
    // Marsaglia: a point uniform in the disc lifts to a point uniform on the sphere.
    double u, v, s;
    do {
        u = Signed01();
        v = Signed01();
        s = u * u + v * v;
    } while (s >= 1.0 || s == 0.0);
    const double k = 2.0 * std::sqrt(1.0 - s);
    return {static_cast<float>(u * k), static_cast<float>(v * k),
            static_cast<float>(1.0 - 2.0 * s)};
}

Vector3 Random::InsideUnitSphere() {
    // Rejection from the cube keeps about 52% of the tries and needs no cube root.
    double x, y, z;
    do {
        x = Signed01();
        y = Signed01();
        z = Signed01();
    } while (x * x + y * y + z * z >= 1.0);
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

Vector2 Random::InsideUnitCircle() {
    double x, y;
    do {
        x = Signed01();
        y = Signed01();
    } while (x * x + y * y >= 1.0);
    return {static_cast<float>(x), static_cast<float>(y)};
}

}  // namespace platform
