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
    // alone at the end.
    std::stable_sort(
        queued_.begin(), queued_.end(),
        [](const ChainInputs& a, const ChainInputs& b) { return a.linkCount > b.linkCount; });
    StepChains(queued_, kGroup);
    queued_.clear();
}

}  // namespace game
