#pragma once

#include <string_view>

namespace platform::tags {

// Every collidable object carries one of these.
inline constexpr std::string_view kUntagged = "Untagged";
inline constexpr std::string_view kSnakeHead = "SnakeHead";
inline constexpr std::string_view kSnake = "Snake";
inline constexpr std::string_view kFood = "Food";

}  // namespace platform::tags
