#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/sprite_renderer.h"

class UnitCreep;

// A flip-book for creeps drawn as flat sprites: one list of frames per compass direction, the
// row picked from the heading of the creep's current leg, the frames advanced on game time.
// The renderer is told one frame at a time, so its own flip-book timing is bypassed.
class CreepSpriteAnimation : public engine::Component {
    ENGINE_COMPONENT(CreepSpriteAnimation)
  public:
    enum class _2DDir { E = 0, NE = 1, N = 2, NW = 3, W = 4, SW = 5, S = 6, SE = 7 };
    static constexpr int kDirCount = 8;

    engine::Ref<UnitCreep> unit;
    bool use2DSprite = false;
    // Indexed by _2DDir: E, NE, N, NW, W, SW, S, SE.
    std::array<std::vector<std::string>, kDirCount> spriteLists;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    float spriteFrameRate = 10.0f;
    float spriteCD = 0.0f;
    int spriteIdx = 0;
    _2DDir spriteDir = _2DDir::E;

    void Visit(engine::FieldVisitor& v) override;
    void OnCreated() override;
    void OnFrame() override;

    // Headings are degrees about the vertical axis, 0 along +z (north), 90 along +x (east);
    // each direction owns the 45 degrees around it, open below and closed above.
    static _2DDir DirectionForHeading(float heading);
    void UpdateMoveAngle(float heading) { spriteDir = DirectionForHeading(heading); }
    void PlaySprite(float frameTime);

    const std::vector<std::string>& ListFor(_2DDir dir) const {
        return spriteLists[static_cast<size_t>(dir)];
    }
    int GetSpriteIdxLimit() const { return static_cast<int>(ListFor(spriteDir).size()); }
    // The frame `idx` of the current direction; empty (no sprite) past the end of its list.
    const std::string& GetSprite(int idx) const;

  private:
    void ShowOnRenderer(const std::string& sprite);
};
