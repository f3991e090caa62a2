#include "snake/ChainBatch.h"

#include <algorithm>

#include "platform/scene/Scene.h"

namespace game {

ChainBatch& ChainBatch::Of(platform::Scene& scene) {
    return scene.Extension<ChainBatch>();
}

void ChainBatch::Queue(platform::Scene& scene, const ChainInputs& inputs) {
    queued_.push_back(inputs);
    // The scene keeps one request per key and frame.
    scene.AfterFrameTicks(this, [this] { Run(); });
}

void ChainBatch::Run() {
    // Longest first: the lanes then run out together, instead of one long body being stepped
    // alone at the end. Equal lengths keep the order of the ticks. The lengths are small
    // numbers, so they are counted rather than compared: a pass over the chains, not a sort.
    size_t longest = 0;
    for (const ChainInputs& inputs : queued_)
        longest = std::max(longest, inputs.linkCount);
    constexpr size_t kCountedUpTo = size_t(1) << 16;
    if (longest > kCountedUpTo) {
        std::stable_sort(
            queued_.begin(), queued_.end(),
            [](const ChainInputs& a, const ChainInputs& b) { return a.linkCount > b.linkCount; });
        StepChains(queued_, kGroup);
        queued_.clear();
        return;
    }
    // starts_[k]: where the chains with longest - k links begin.
    starts_.assign(longest + 2, 0);
    for (const ChainInputs& inputs : queued_)
        ++starts_[longest - inputs.linkCount + 1];
    for (size_t k = 1; k < starts_.size(); ++k)
        starts_[k] += starts_[k - 1];
    sorted_.resize(queued_.size());
    for (const ChainInputs& inputs : queued_)
        sorted_[starts_[longest - inputs.linkCount]++] = inputs;
    StepChains(sorted_, kGroup);
    queued_.clear();
}

}  // namespace game
