#pragma once

#include <cstdint>
#include <string_view>

namespace platform::tags {

// Every collidable object carries one of these.
inline constexpr std::string_view kUntagged = "Untagged";
inline constexpr std::string_view kSnakeHead = "SnakeHead";
inline constexpr std::string_view kSnake = "Snake";
inline constexpr std::string_view kFood = "Food";

}  // namespace platform::tags

namespace platform::kinds {

// What a trigger volume is, as bits (TriggerVolume::kinds), and what it wants to meet
// (TriggerVolume::listensTo): a pair that no side listens to is never made.
inline constexpr uint32_t kSnakePart = 1u << 0;  // heads and body segments; every volume's default
inline constexpr uint32_t kFood = 1u << 1;
inline constexpr uint32_t kSensor = 1u << 2;
inline constexpr uint32_t kEverything = ~0u;

}  // namespace platform::kinds
