#pragma once

#include <glm/vec3.hpp>

#include "battle/core/unit.h"
#include "engine/core/ref.h"

// The answer of a target query: a point on the terrain, or a unit (and where it stands).
struct TargetingInfo {
    bool valid = false;
    glm::vec3 pos{0.0f};
    engine::Ref<Unit> tgtUnit;

    TargetingInfo() = default;
    TargetingInfo(const glm::vec3& point, bool isValid) : valid(isValid), pos(point) {}
    explicit TargetingInfo(Unit* unit);
};
