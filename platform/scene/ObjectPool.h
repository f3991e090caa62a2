#pragma once

#include <cstddef>

namespace platform {

/// Memory for engine objects (game objects and components), handed out in creation order
/// from large blocks and recycled per size class. Objects made together (a segment and its
/// components) end up side by side, so the walks over thousands of snake segments in every
/// frame touch a few cache lines per segment instead of one per allocation. Game thread only,
/// like everything that creates engine objects.
namespace object_pool {

void* Allocate(std::size_t bytes);
void Release(void* memory, std::size_t bytes) noexcept;

}  // namespace object_pool
}  // namespace platform
