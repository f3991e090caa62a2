/*
 * Generates a repeatable crowd of moving circles. The constructor derives the counts and arena
 * size from the number of circles, then lays out food, snakes and sensors in fixed id ranges. Step
 * moves each head, drags its links after it, puts the sensor back on the head and refreshes the
 * float copies. Randomness comes from one generator, so the order of Uniform calls is part of the
 * result for a given seed.
 */
#include "SnakeWorkload.h"

#include <algorithm>
#include <cmath>

namespace bench {

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kBaseCircles = 5500, kBaseArenaRadius = 1000;
constexpr double kFoodShare = 0.27, kSnakesPerBase = 35;
constexpr float kFoodRadius = 1.5f, kHeadRadius = 0.6f, kLinkRadius = 0.5f, kSensorRadius = 8.0f;
constexpr double kSpacing = 0.25;       // between neighbouring links
constexpr double kStepLength = 0.1;     // 5 units/s at 0.02 s per step
constexpr double kTurnMax = 0.05;       // radians of random turn per step
constexpr double kSteerFraction = 0.9;  // beyond this share of the arena radius heads turn home
constexpr double kSteerMax = 0.1;       // ... by at most this many radians per step

}  // namespace

double SnakeWorkload::Uniform() {
    uint64_t z = (rngState_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53, giving
    // values from 0 up to but excluding 1.
    return double(z >> 11) * 0x1.0p-53;
}

SnakeWorkload::SnakeWorkload(long circles, uint64_t seed) : rngState_(seed) {
    total = circles;
    // Area grows in proportion to the circles, so density stays constant: four times the circles
    // doubles the radius.
    arenaRadius = kBaseArenaRadius * std::sqrt(double(circles) / kBaseCircles);
    snakes = std::max(1L, std::lround(kSnakesPerBase * double(circles) / kBaseCircles));
    food = std::lround(kFoodShare * double(circles));
    // One circle per snake is reserved for its sensor. For 5500 circles: 1485 food, 35 sensors and
    // 3980 segments.
    segments = total - food - snakes;
    kind.resize(size_t(total));
    snake.resize(size_t(total));
    body.resize(size_t(total));
    radius.resize(size_t(total));
    x.resize(size_t(total));
    y.resize(size_t(total));
    fx.resize(size_t(total));
    fy.resize(size_t(total));

    for (long i = 0; i < food; ++i) {
        // The square root spreads food evenly by area; a plain uniform radius would crowd the
        // centre.
        const double r = arenaRadius * std::sqrt(Uniform());
        const double a = kTwoPi * Uniform();
        kind[i] = Kind::Food;
        snake[i] = -1;
        body[i] = uint32_t(i + 1);
        radius[i] = kFoodRadius;
        x[i] = r * std::cos(a);
        y[i] = r * std::sin(a);
    }
    snakeStart.resize(size_t(snakes));
    snakeLength.resize(size_t(snakes));
    heading.resize(size_t(snakes));
    long id = food;
    uint32_t nextBody = uint32_t(food + 1);
    for (long c = 0; c < snakes; ++c) {
        // The remainder goes to the first snakes: 3980 segments over 35 snakes give 25 of length
        // 114 and 10 of length 113.
        const long length = segments / snakes + (c < segments % snakes ? 1 : 0);
        const double r = kSteerFraction * arenaRadius * std::sqrt(Uniform());
        const double a = kTwoPi * Uniform();
        const double theta = kTwoPi * Uniform();
        const double hx = r * std::cos(a), hy = r * std::sin(a);
        snakeStart[c] = id;
        snakeLength[c] = length;
        heading[c] = theta;
        const long sensor = food + segments + c;
        for (long k = 0; k < length; ++k, ++id) {
            kind[id] = k == 0 ? Kind::Head : Kind::Link;
            snake[id] = int32_t(c);
            radius[id] = k == 0 ? kHeadRadius : kLinkRadius;
            x[id] = hx - double(k) * kSpacing * std::cos(theta);
            y[id] = hy - double(k) * kSpacing * std::sin(theta);
            body[id] = nextBody++;
            // The sensor shares its head's body number, so the two never pair with each other.
            if (k == 0) body[sensor] = body[id];
        }
        kind[sensor] = Kind::Sensor;
        snake[sensor] = int32_t(c);
        radius[sensor] = kSensorRadius;
        x[sensor] = hx;
        y[sensor] = hy;
    }
    for (long i = 0; i < total; ++i) {
        fx[i] = float(x[i]);
        fy[i] = float(y[i]);
    }
}

void SnakeWorkload::Step() {
    const double steerRadius = kSteerFraction * arenaRadius;
    for (long c = 0; c < snakes; ++c) {
        const long h = snakeStart[c];
        double theta = heading[c] + kTurnMax * (2.0 * Uniform() - 1.0);
        double hx = x[h], hy = y[h];
        if (hx * hx + hy * hy > steerRadius * steerRadius) {
            const double home = std::atan2(-hy, -hx);
            // The remainder picks the shorter way round: from heading 3.0 to home -3.0 the
            // difference -6.0 becomes about 0.28, clamped to 0.1. This outweighs the random turn
            // of at most 0.05.
            theta += std::clamp(std::remainder(home - theta, kTwoPi), -kSteerMax, kSteerMax);
        }
        theta = std::remainder(theta, kTwoPi);
        heading[c] = theta;
        const double cosTheta = std::cos(theta), sinTheta = std::sin(theta);
        hx += kStepLength * cosTheta;
        hy += kStepLength * sinTheta;
        x[h] = hx;
        y[h] = hy;
        double px = hx, py = hy;
        // Front to back matters: each link is pulled towards its predecessor's new position, along
        // the line between them, to exactly one spacing away.
        for (long i = h + 1; i < h + snakeLength[c]; ++i) {
            const double dx = x[i] - px, dy = y[i] - py;
            const double length = std::sqrt(dx * dx + dy * dy);
            // Coinciding points have no direction and would divide by zero, so the link is placed
            // straight behind along the head's heading.
            if (length > 1e-12) {
                const double k = kSpacing / length;
                x[i] = px + dx * k;
                y[i] = py + dy * k;
            } else {
                x[i] = px - kSpacing * cosTheta;
                y[i] = py - kSpacing * sinTheta;
            }
            px = x[i];
            py = y[i];
        }
        const long sensor = food + segments + c;
        x[sensor] = hx;
        y[sensor] = hy;
    }
    // Food never moves, so its float copies from the constructor remain valid.
    for (long i = food; i < total; ++i) {
        fx[i] = float(x[i]);
        fy[i] = float(y[i]);
    }
}

}  // namespace bench
