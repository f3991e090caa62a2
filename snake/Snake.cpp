/*
 * Keeps a snake's chain of transforms in step with its points, and eases its scale and sets its
 * sprint factor in the same tick. The chain starts as the head alone, and a tick adds or removes
 * at most one segment at the tail, so a large change in points spreads over several frames. Links
 * caches the segments as plain pointers and also lays out the body's placements.
 */
#include "snake/Snake.h"

#include "arena/AI.h"
#include "economy/ColorTemplate.h"
#include "economy/PreferenceKeys.h"
#include "platform/input/Input.h"
#include "platform/math/MathUtil.h"
#include "platform/random/Random.h"
#include "platform/scene/Engine.h"
#include "snake/Piece.h"
#include "snake/SnakeHead.h"

namespace game {

platform::Ref<Snake> Snake::player;

void Snake::Created() {
    GetSkinTemplate();
}

void Snake::GetSkinTemplate() {
    const auto palettes = GetScene().FindAll<ColorTemplate>();
    if (palettes.empty()) return;  // keep the template's palette
    const int i = GetRandom().Integer(0, int(palettes.size()) - 1);
    colorTemplate = palettes[size_t(i)];
}

void Snake::BeforeFirstFrame() {
    pieces.clear();
    // Saved before the first tick, because ControlSprint overwrites speedMultiplier with 1
    // whenever the snake does not sprint.
    originalSpeedMultiplier = speedMultiplier;
    snakePieces.clear();
    if (auto* head = SnakeHead.Get()) {
        snakePieces.emplace_back(&head->transform());
        isPlayer = head->IsPlayer;
    }
    // Set before ApplyDifficulty, which writes to the live player whichever snake calls it.
    if (isPlayer) player = this;
    StartRoutine(consumeSnakeIfSprint());
    ApplyDifficulty();
}

void Snake::ApplyDifficulty() {
    Snake* live = player.Get();
    if (!live) return;
    // The player's speed for the difficulty modes 1 to 4; any other mode keeps the template's.
    constexpr float kSpeedOfMode[] = {25, 35, 45, 55};
    const int32_t mode = GetEngine().Preferences().GetInt(keys::kMode);
    if (mode >= 1 && mode <= 4) live->speed = kSpeedOfMode[mode - 1];
}

void Snake::FrameTick() {
    // Counted before the chain changes, so a segment added in this tick shows up in the next one.
    coins = int32_t(snakePieces.size());
    ControlSnakeLenght();
    ControlSnakeScale();
    ControlSprint();
}

void Snake::ControlSnakeLenght() {
    if (points < startingPoints) points = startingPoints;
    // The count includes the head: 450 points at 25 each want 18 entries, so 17 segments.
    const int32_t wanted = pieceForPoints > 0 ? points / pieceForPoints : 1;
    if (int32_t(snakePieces.size()) < wanted) AddNewPart();
    if (int32_t(snakePieces.size()) > wanted) RemovePart();
}

void Snake::ControlSnakeScale() {
    // Divided as floats so that growth is smooth: 450 points at 250 a step are 1.8 steps, a target
    // of 1.09.
    const float steps = pointsForScale > 0 ? float(points) / float(pointsForScale) : 0.0f;
    const float target = 1.0f + scaleOffset * steps;
    referenceScale = platform::Lerp(referenceScale, target, GetTime().deltaTime);
}

void Snake::ControlSprint() {
    if (points <= 300) {
        speedMultiplier = 1;
        return;
    }
    bool wants = false;
    if (isPlayer) {
        wants = GetInput().GetButton(platform::Input::kJump);
    } else if (const AI* ai = aiModule.Get()) {
        wants = ai->sprint;
    }
    const float before = speedMultiplier;
    speedMultiplier = wants ? originalSpeedMultiplier : 1.0f;
    // The cue plays only in the tick where the factor leaves 1, not for as long as the button is
    // held.
    if (isPlayer && before == 1.0f && speedMultiplier != 1.0f)
        GetEngine().Audio().PlayCue(platform::SoundCue::Sprint);
}

void Snake::AddNewPart() {
    const platform::Template* prefab = snakePartPrefab.Get();
    if (!prefab || snakePieces.empty()) return;
    platform::Transform* last = snakePieces.back().Get();
    if (!last) return;
    platform::GameObject& part = GetScene().Instantiate(*prefab, last->Position(),
                                                        prefab->Root().transform().LocalRotation());
    // Appended before InitializePiece, so that the size minus one is the new index: after 3
    // entries the part becomes entry 3 and follows entry 2.
    snakePieces.emplace_back(&part.transform());
    Piece* piece = part.GetComponent<Piece>();
    if (piece) piece->InitializePiece(int32_t(snakePieces.size()) - 1, *this);
    // Stored even when it is null, or the later elements would no longer match their entries in
    // snakePieces.
    pieces.emplace_back(piece);
}

void Snake::RemovePart() {
    // The head is never removed: the chain floor keeps at least one entry.
    if (snakePieces.size() <= 1) return;
    if (platform::Transform* tail = snakePieces.back().Get())
        GetScene().Destroy(tail->gameObject());
    snakePieces.pop_back();
    if (!pieces.empty()) pieces.pop_back();
}

}  // namespace game

namespace game {

const std::vector<Snake::Link>& Snake::Links() {
    const uint32_t losses = gameObject().DescendantLosses();
    if (losses == linksLosses_ && pieces.size() == linksPieces_) return links_;
    // A snake that only grew keeps its links and appends the new segments.
    size_t from = 0;
    // If an earlier pass skipped a piece, the two counts differ and the list is rebuilt.
    // Otherwise, going from 17 pieces to 18 reads only element 17.
    if (losses == linksLosses_ && pieces.size() > linksPieces_ && links_.size() == linksPieces_)
        from = linksPieces_;
    else
        links_.clear();
    for (size_t i = from; i < pieces.size(); ++i) {
        Piece* piece = pieces[i].Get();
        const platform::Transform* reference = piece ? piece->reference.Get() : nullptr;
        if (!piece || !reference) continue;
        links_.push_back({piece, &piece->transform(), reference});
    }
    linksLosses_ = losses;
    linksPieces_ = pieces.size();
    const platform::Transform* head = SnakeHead.Get() ? &SnakeHead->transform() : nullptr;
    bodyChained_ = head && head->Parent() == &transform();
    const platform::Transform* ahead = head;
    // One link that follows anything but its direct predecessor clears the flag for the whole
    // body, and StepsOnBody then refuses.
    for (const Link& link : links_) {
        bodyChained_ = bodyChained_ && link.reference == ahead;
        ahead = link.transform;
    }
    // The body takes its members straight from the links: no list of them of its own here.
    body_.Assign(transform(), links_.size(), [this](size_t i) { return links_[i].transform; });
    return links_;
}

}  // namespace game
