#include "snake/ChainBatch.h"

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
    StepChains(queued_, kGroup);
    queued_.clear();
}

}  // namespace game
