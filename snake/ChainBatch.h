#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "snake/ChainStep.h"

namespace platform {
class Scene;
}

namespace game {

/// The snakes' body steps of one frame, gathered during the frame ticks and done together once
/// they end (before routines, late ticks and physics), a few chains side by side. One per scene
/// (a scene extension); it holds nothing between frames.
///
/// Between a head's tick and the end of the ticks nothing reads or changes that snake's
/// segments, so doing its step later changes nothing but the time it takes.
class ChainBatch {
  public:
    /// Chains stepped side by side: four fill the lanes of the vector unit, and bodies go in
    /// four sets of four, which overlap their waits.
    static constexpr size_t kGroup = 16;

    /// The batch of `scene`.
    static ChainBatch& Of(platform::Scene& scene);

    /// Queues one body step, done when the frame ticks of `scene` end.
    void Queue(platform::Scene& scene, const ChainInputs& inputs);
    /// Does the queued steps now.
    void Run();

  private:
    std::vector<ChainInputs> queued_;
    /// The queued steps longest first, and where each length begins among them (room only:
    /// filled and used within Run).
    std::vector<ChainInputs> sorted_;
    std::vector<uint32_t> starts_;
};

}  // namespace game
