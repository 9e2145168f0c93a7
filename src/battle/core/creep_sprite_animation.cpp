/*
 * Animates a creep by swapping sprite names on a renderer. Each frame it passes on the unit's
 * heading, then runs a countdown; when that ends, it steps the frame index and shows the sprite
 * from the row of the current direction.
 */
#include "battle/core/creep_sprite_animation.h"

#include <limits>

#include "battle/core/unit_creep.h"
#include "engine/core/world.h"

namespace {
// GetSprite returns this by reference, so it has to outlive the call.
const std::string kNoSprite;
constexpr std::array<const char*, CreepSpriteAnimation::kDirCount> kListNames = {
    "spriteList_E", "spriteList_NE", "spriteList_N", "spriteList_NW",
    "spriteList_W", "spriteList_SW", "spriteList_S", "spriteList_SE"};
}  // namespace

void CreepSpriteAnimation::Visit(engine::FieldVisitor& v) {
    Field(v, "use2DSprite", use2DSprite);
    // Names and rows pair by index, so both arrays must keep the same order.
    for (size_t i = 0; i < spriteLists.size(); ++i) Field(v, kListNames[i], spriteLists[i]);
    Field(v, "spriteRenderer", spriteRenderer);
    Field(v, "spriteFrameRate", spriteFrameRate);
    Field(v, "spriteCD", spriteCD);
    Field(v, "spriteIdx", spriteIdx);
    Field(v, "spriteDir", spriteDir);
}

void CreepSpriteAnimation::OnCreated() {
    unit = engine::Ref<UnitCreep>(GetComponent<UnitCreep>());
    // A renderer that is already set is kept.
    if (!spriteRenderer.Get()) {
        spriteRenderer =
            engine::Ref<engine::SpriteRenderer>(GetComponent<engine::SpriteRenderer>());
    }
}

void CreepSpriteAnimation::OnFrame() {
    if (!spriteRenderer.Get() || !unit.Get()) return;
    UpdateMoveAngle(unit->GetMoveAngle());
    PlaySprite(GetWorld()->Clock().deltaTime);
}

// Sectors are 45 degrees wide and include their upper bound: 67.5 is NE, 68 is E. North takes
// whatever is left, such as 10 or 350, so headings must lie in 0 to 360; -90 would give N.
CreepSpriteAnimation::_2DDir CreepSpriteAnimation::DirectionForHeading(float h) {
    if (h > 22.5f && h <= 67.5f) return _2DDir::NE;
    if (h > 67.5f && h <= 112.5f) return _2DDir::E;
    if (h > 112.5f && h <= 157.5f) return _2DDir::SE;
    if (h > 157.5f && h <= 202.5f) return _2DDir::S;
    if (h > 202.5f && h <= 247.5f) return _2DDir::SW;
    if (h > 247.5f && h <= 292.5f) return _2DDir::W;
    if (h > 292.5f && h <= 337.5f) return _2DDir::NW;
    return _2DDir::N;
}

void CreepSpriteAnimation::PlaySprite(float frameTime) {
    // At most one frame is advanced per call and the overshoot is dropped: at rate 10, a step of
    // 0.25 s still moves one frame and restarts at 0.1 s.
    spriteCD -= frameTime;
    if (spriteCD > 0.0f) return;
    // A rate of 0 or less holds the frame once shown instead of dividing by zero.
    spriteCD = spriteFrameRate > 0.0f ? 1.0f / spriteFrameRate : std::numeric_limits<float>::max();
    const int limit = GetSpriteIdxLimit();
    // An empty row keeps counting, so the frame wraps again once a filled row is current.
    spriteIdx = limit > 0 ? (spriteIdx + 1) % limit : spriteIdx + 1;
    ShowOnRenderer(GetSprite(spriteIdx));
}

const std::string& CreepSpriteAnimation::GetSprite(int idx) const {
    const std::vector<std::string>& list = ListFor(spriteDir);
    // An index outside the row yields the empty name, which makes ShowOnRenderer clear the
    // picture.
    if (idx < 0 || idx >= static_cast<int>(list.size())) return kNoSprite;
    return list[static_cast<size_t>(idx)];
}

void CreepSpriteAnimation::ShowOnRenderer(const std::string& sprite) {
    engine::SpriteRenderer* renderer = spriteRenderer.Get();
    if (renderer == nullptr) return;
    if (sprite.empty()) {
        renderer->frames.clear();
        return;
    }
    renderer->frames.assign(1, sprite);
    // The list now holds one entry, so 0 is its only valid index.
    renderer->frameIndex = 0;
}
