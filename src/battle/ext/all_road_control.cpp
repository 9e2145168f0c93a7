#include "battle/ext/all_road_control.h"

#include <algorithm>
#include <cmath>

#include <glm/vec2.hpp>

#include "battle/ext/my_road_td.h"
#include "battle/field/camera_control.h"
#include "battle/field/road.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/services/assets.h"

engine::Ref<AllRoadControl> AllRoadControl::Instance;

namespace {

// What the battle camera must show of a road: its platforms and paths.
struct RoadBounds {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    bool any = false;

    void Add(float x, float z) {
        if (!any) {
            min = max = glm::vec2(x, z);
            any = true;
            return;
        }
        min = glm::min(min, glm::vec2(x, z));
        max = glm::max(max, glm::vec2(x, z));
    }
};

RoadBounds BoundsOf(const RoadData& road) {
    RoadBounds bounds;
    for (const RoadPlatform& platform : road.platforms) {
        // Wide enough for a turned platform: half its diagonal around its centre.
        const float half =
            0.5f * road.gridSize *
            std::hypot(static_cast<float>(platform.columns), static_cast<float>(platform.rows));
        bounds.Add(platform.position.x - half, platform.position.z - half);
        bounds.Add(platform.position.x + half, platform.position.z + half);
    }
    for (const RoadPath& path : road.paths) {
        for (const RoadWaypoint& waypoint : path.waypoints) {
            if (waypoint.platform.empty()) bounds.Add(waypoint.point.x, waypoint.point.z);
        }
    }
    return bounds;
}

// The rig pivots on the road's middle, far enough back that the whole road fits a 16:9 screen
// under the camera's pitch; panning reaches every edge.
void FrameCamera(const RoadData& road) {
    CameraControl* rig = CameraControl::instance.Get();
    if (rig == nullptr) return;
    const RoadBounds bounds = BoundsOf(road);
    if (!bounds.any) return;
    constexpr float kAspect = 16.0f / 9.0f;
    constexpr float kMargin = 1.12f;
    const float tanHalf = std::tan(glm::radians(30.0f));
    const float pitch =
        glm::radians(std::clamp(engine::EulerAngles(rig->Owner()->Rotation()).x, 10.0f, 89.0f));
    const glm::vec2 size = bounds.max - bounds.min;
    const float forWidth = size.x / (2.0f * tanHalf * kAspect);
    const float forDepth = size.y * std::sin(pitch) / (2.0f * tanHalf);
    const float distance = std::clamp(std::max(forWidth, forDepth) * kMargin, 8.0f, 80.0f);
    // The top bars cover the far edge of the view: the pivot sits a little toward it.
    const glm::vec2 centre = 0.5f * (bounds.min + bounds.max) + glm::vec2(0.0f, 0.05f * size.y);

    rig->Owner()->SetPosition(glm::vec3(centre.x, 0.0f, centre.y));
    rig->minPosX = bounds.min.x;
    rig->maxPosX = bounds.max.x;
    rig->minPosZ = bounds.min.y;
    rig->maxPosZ = bounds.max.y;
    rig->maxZoomDistance = std::max(rig->maxZoomDistance, distance * 1.25f);
    rig->currentZoom = -distance;
    if (engine::SceneObject* camera = rig->camT.Get()) {
        camera->SetLocalPosition(glm::vec3(0.0f, 0.0f, -distance));
    } else if (rig->Owner()->ChildCount() > 0) {
        rig->Owner()->Child(0)->SetLocalPosition(glm::vec3(0.0f, 0.0f, -distance));
    }
}

bool InRange(int idx, size_t count) {
    return idx >= 0 && idx < static_cast<int>(count);
}

}  // namespace

void AllRoadControl::OnCreated() {
    Instance = this;
    AllRoad.resize(RoadFiles.size());
    AllDecor.resize(DecorTemplates.size());
    roadData_.resize(RoadFiles.size());
}

engine::SceneObject* AllRoadControl::GetRoadAvaliable() {
    const AllRoadControl* control = Instance.Get();
    if (control == nullptr) return nullptr;
    for (const engine::Ref<engine::SceneObject>& road : control->AllRoad) {
        if (road && road->ActiveInHierarchy()) return road.Get();
    }
    return nullptr;
}

engine::SceneObject* AllRoadControl::PathRoot(const engine::SceneObject* road) {
    return road != nullptr ? road->FindChild("Paths") : nullptr;
}

engine::SceneObject* AllRoadControl::PlatformRoot(const engine::SceneObject* road) {
    return road != nullptr ? road->FindChild("Platforms") : nullptr;
}

engine::SceneObject* AllRoadControl::BuildRoadAt(int idx) {
    const size_t i = static_cast<size_t>(idx);
    if (AllRoad[i]) return AllRoad[i].Get();
    const auto data = engine::Assets::Load<RoadData>(RoadFiles[i]);
    engine::SceneObject* road = BuildRoad(*GetWorld(), *data, Owner());
    road->AddComponent<MyRoadTD>()->RoadSlow = data->RoadSlow;
    AllRoad[i] = road;
    roadData_[i] = data;
    return road;
}

engine::SceneObject* AllRoadControl::BuildDecorAt(int idx) {
    const size_t i = static_cast<size_t>(idx);
    if (AllDecor[i]) return AllDecor[i].Get();
    engine::SceneObject* source = DecorTemplates[i].Get();
    if (source == nullptr) return nullptr;
    engine::SceneObject* decor = GetWorld()->Instantiate(*source, Owner());
    decor->SetActive(false);
    AllDecor[i] = decor;
    return decor;
}

void AllRoadControl::HideAllRoads() {
    for (const engine::Ref<engine::SceneObject>& road : AllRoad) {
        if (road) road->SetActive(false);
    }
}

void AllRoadControl::HideAllDecor() {
    for (const engine::Ref<engine::SceneObject>& decor : AllDecor) {
        if (decor) decor->SetActive(false);
    }
}

engine::SceneObject* AllRoadControl::ShowRoad(int idx) {
    HideAllRoads();
    if (!InRange(idx, RoadFiles.size())) return nullptr;
    engine::SceneObject* road = BuildRoadAt(idx);
    road->SetActive(true);
    if (const RoadData* data = GetRoadData(idx)) FrameCamera(*data);
    return road;
}

engine::SceneObject* AllRoadControl::ShowDecor(int idx) {
    HideAllDecor();
    if (!InRange(idx, DecorTemplates.size())) return nullptr;
    engine::SceneObject* decor = BuildDecorAt(idx);
    if (decor != nullptr) decor->SetActive(true);
    return decor;
}

const RoadData* AllRoadControl::GetRoadData(int idx) const {
    if (!InRange(idx, roadData_.size())) return nullptr;
    return roadData_[static_cast<size_t>(idx)].get();
}

void AllRoadControl::GoToRoad() {
    if (engine::SceneObject* shown = GetRoadAvaliable()) shown->SetActive(false);
    if (!InRange(GoRoadId, RoadFiles.size())) return;
    BuildRoadAt(GoRoadId)->SetActive(true);
}

void AllRoadControl::EnableNextRoad() {
    const bool roads = IsRoadOrbg;
    const size_t count = roads ? AllRoad.size() : AllDecor.size();
    std::vector<engine::Ref<engine::SceneObject>>& list = roads ? AllRoad : AllDecor;
    for (size_t i = 0; i < count; ++i) {
        if (!list[i] || !list[i]->ActiveInHierarchy()) continue;
        list[i]->SetActive(false);
        const int next = static_cast<int>((i + 1) % count);
        engine::SceneObject* shown = roads ? BuildRoadAt(next) : BuildDecorAt(next);
        if (shown != nullptr) shown->SetActive(true);
        return;
    }
}

void AllRoadControl::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "RoadFiles", RoadFiles);
    engine::Field(v, "DecorTemplates", DecorTemplates);
    engine::Field(v, "IsRoadOrbg", IsRoadOrbg);
    engine::Field(v, "GoRoadId", GoRoadId);
}
