#pragma once

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "battle/field/build_platform.h"
#include "battle/field/unit_tower.h"
#include "engine/core/ref.h"

// The answer of one build-point query: a node of a platform with the tower types that may be
// built there, a free terrain point (free-form placement), or an invalid point with the reason
// and, when the ray still hit something, the point where a dragged tower can stand.
struct SelectInfo {
    engine::Ref<BuildPlatform> platform;
    int nodeID = -1;
    bool invalidPoint = false;
    bool hasWorldPoint = false;
    std::string invalidText;
    std::vector<engine::Ref<UnitTower>> buildableList;  // filled only for a free grid node
    glm::vec3 buildPoint{0.0f};

    SelectInfo() = default;
    // Invalid, with the reason only.
    static SelectInfo Invalid(std::string text);
    // Invalid, with the reason and the point the ray hit.
    static SelectInfo InvalidAt(std::string text, const glm::vec3& point);
    // A valid free point (free-form placement).
    static SelectInfo FreePoint(const glm::vec3& point);
    // A grid node: the tower types of the build list that may go there.
    static SelectInfo Node(BuildPlatform* platform, int nodeID);

    bool HasValidPoint() const { return !invalidPoint; }
    bool HasWorldPoint() const { return hasWorldPoint; }
    bool AvailableForBuild() const;
    bool CanBuildTower(int towerPID) const;
    bool IsOccupied() const;
    glm::vec3 GetPos() const;
    glm::quat GetRot() const;
    UnitTower* GetTower() const;
    // True when a tower on this node would leave some path over the platform without a route.
    bool PathBlocked() const;
    const std::vector<engine::Ref<UnitTower>>& GetBuildableList() const { return buildableList; }
};
