#include "scene/SnakeTemplates.h"

#include <memory>

#include "platform/physics/TriggerVolume.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Tags.h"
#include "scene/Tuning.h"
#include "snake/Piece.h"

namespace scene {

namespace {
std::unique_ptr<platform::Template> MakeSnakePart() {
    auto t = std::make_unique<platform::Template>("SnakePart");
    platform::GameObject& root = t->Root();
    root.tag = std::string(platform::tags::kSnake);
    auto& sprite = root.AddComponent<platform::SpriteRenderer>();
    sprite.sprite = "snake/segment";
    sprite.size = {tuning::kSegmentDiameter, tuning::kSegmentDiameter};
    sprite.sortingOrder = tuning::kBotLayer;
    root.AddComponent<platform::TriggerVolume>(tuning::kSegmentRadius);
    auto& piece = root.AddComponent<game::Piece>();
    piece.spriteRenderer = &sprite;
    return t;
}
}  // namespace

const platform::Template& SnakePartTemplate() {
    static const std::unique_ptr<platform::Template> part = MakeSnakePart();
    return *part;
}

}  // namespace scene
