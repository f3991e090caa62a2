#pragma once

#include <cstdint>
#include <vector>

namespace bench {

/// The fixed trigger workload: food scattered over a disc arena, snakes (a head followed by
/// links 0.25 apart) wandering about, and one big sensor riding on each head. Game state is
/// double; what the trigger system gets is the float copy. The arena is a plane with
/// coordinates (x, y); the game maps them onto its X–Z plane.
///
/// Circle ids: food first, then snake by snake the head and its links from the head back, then
/// one sensor per snake.
class SnakeWorkload {
  public:
    enum class Kind : uint8_t { Food, Head, Link, Sensor };

    explicit SnakeWorkload(long circles, uint64_t seed = 0x5EED2024ull);

    /// One 0.02 s game step: heads turn a little and move 0.1, links follow, sensors ride along.
    void Step();

    /// True for two circles of one snake (its head, links and sensor); food is in no snake.
    bool SameSnake(uint32_t a, uint32_t b) const {
        return kind[a] != Kind::Food && kind[b] != Kind::Food && snake[a] == snake[b];
    }

    double arenaRadius = 0;
    long total = 0, food = 0, snakes = 0, segments = 0;  // segments: heads and links
    std::vector<Kind> kind;
    std::vector<int32_t> snake;  // -1 for food
    std::vector<uint32_t> body;  // circles sharing a body never pair; never 0
    std::vector<float> radius;
    std::vector<double> x, y;
    std::vector<float> fx, fy;  // float positions handed to the trigger system
    std::vector<long> snakeStart, snakeLength;
    std::vector<double> heading;  // radians

  private:
    double Uniform();
    uint64_t rngState_;
};

}  // namespace bench
