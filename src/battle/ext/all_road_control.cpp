/*
 * Builds battle roads and backgrounds on demand and switches between them. ShowRoad hides what is
 * built, builds the wanted road, passes its flyingBypass to the routing, frames the camera and
 * only then activates it. RoadFiles, AllRoad and roadData_ share one index and get their common
 * size in OnCreated, so no road can be built before that.
 */
#include "battle/ext/all_road_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/vec2.hpp>

#include "battle/ext/my_road_td.h"
#include "battle/field/astar.h"
#include "battle/field/camera_control.h"
#include "battle/field/road.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/services/assets.h"

engine::Ref<AllRoadControl> AllRoadControl::Instance;

namespace {

// What the battle camera must show of a road: its platforms and paths.
struct RoadBounds {
    // The y of both corners holds a world z, since the box lies on the ground.
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    bool any = false;

    // The first point sets both corners, because growing from the zero corners would pull the
    // origin into the box: a lone point (5, 7) gives min = max = (5, 7).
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
        // With 4 columns, 3 rows and a grid of 2, half is 0.5 * 2 * 5 = 5, so the box reaches 5
        // each way from the centre.
        bounds.Add(platform.position.x - half, platform.position.z - half);
        bounds.Add(platform.position.x + half, platform.position.z + half);
    }
    for (const RoadPath& path : road.paths) {
        for (const RoadWaypoint& waypoint : path.waypoints) {
            // A waypoint that names a platform is skipped, as the platforms were added above.
            if (waypoint.platform.empty()) bounds.Add(waypoint.point.x, waypoint.point.z);
        }
    }
    return bounds;
}

// The rig looks down at its pitch from behind the road's near edge: the camera's height is
// chosen so that the road's depth fits between the bottom of the screen and the bars at the
// top, and its width fits the middle of a 16:9 screen (the view narrows toward the bottom and
// widens toward the top). Panning reaches every edge of the road.
constexpr float kTopBarsShare = 0.2f;  // of the screen's height
constexpr float kMargin = 1.5f;        // ground shown around the road

// Without a rig, or for a road with neither platforms nor free waypoints, the camera stays as it
// is.
void FrameCamera(const RoadData& road) {
    CameraControl* rig = CameraControl::instance.Get();
    if (rig == nullptr) return;
    const RoadBounds bounds = BoundsOf(road);
    if (!bounds.any) return;
    // The lower limit of 30 degrees keeps pitch minus belowBars (about 19.1 degrees) above zero,
    // so farShare stays finite and positive.
    const float pitch = glm::radians(
        std::clamp(engine::EulerAngles(rig->Owner()->Rotation()).x, 30.0f, 80.0f));
    const float halfFov = glm::radians(30.0f);
    // Ground seen below the pivot (toward the player) and beyond it, per unit of height, from
    // the bottom of the view up to the line under the top bars (a fifth of the screen down).
    const float belowBars = std::atan(std::tan(halfFov) * (1.0f - 2.0f * kTopBarsShare));
    const float nearShare = 1.0f / std::tan(pitch) - 1.0f / std::tan(pitch + halfFov);
    const float farShare = 1.0f / std::tan(pitch - belowBars) - 1.0f / std::tan(pitch);
    const float midHalfWidth = std::tan(halfFov) * 16.0f / 9.0f / std::sin(pitch);
    const glm::vec2 size = bounds.max - bounds.min;
    // The larger of the heights needed for depth and for width wins, plus 8 percent. At a pitch of
    // 60 degrees both shares are about 0.577, so a road 17 deep and 20 wide needs 20 / 1.155 =
    // 17.3 for its depth and 9.9 for its width, which gives 18.7.
    const float height = std::max((size.y + 2.0f * kMargin) / (nearShare + farShare),
                                  0.5f * size.x / (0.85f * midHalfWidth)) * 1.08f;
    // The camera sits back along its line of sight, so 18.7 of height at 60 degrees becomes a
    // distance of 21.6.
    const float distance = std::clamp(height / std::sin(pitch), 8.0f, 90.0f);
    // The ground seen below the pivot is nearShare * height deep, so this puts the bottom of the
    // view kMargin before the near edge.
    const float pivotZ = bounds.min.y - kMargin + nearShare * height;
    const float pivotX = 0.5f * (bounds.min.x + bounds.max.x);

    rig->Owner()->SetPosition(glm::vec3(pivotX, 0.0f, pivotZ));
    rig->minPosX = bounds.min.x;
    rig->maxPosX = bounds.max.x;
    rig->minPosZ = bounds.min.y;
    rig->maxPosZ = bounds.max.y;
    // The limit is only ever raised, so a larger one set on the rig stays; a distance of 21.6 asks
    // for 27.
    rig->maxZoomDistance = std::max(rig->maxZoomDistance, distance * 1.25f);
    // Zoom is negative because the camera sits on the pivot's local -z; the position set below
    // must agree with it.
    rig->currentZoom = -distance;
    engine::SceneObject* camera = rig->camT.Get();
    if (camera == nullptr && rig->Owner()->ChildCount() > 0) camera = rig->Owner()->Child(0);
    if (camera != nullptr) camera->SetLocalPosition(glm::vec3(0.0f, 0.0f, -distance));
}

bool InRange(int idx, size_t count) {
    return idx >= 0 && idx < static_cast<int>(count);
}

}  // namespace

std::string AllRoadControl::RoadAsset(const std::string& folder, int idx) {
    // Sixteen bytes just hold the five-letter prefix, the ten digits of the largest int and the
    // terminator.
    char name[16];
    std::snprintf(name, sizeof(name), "road_%03d", idx);
    std::string asset = folder;
    asset += "/";
    asset += name;
    return asset;
}

void AllRoadControl::OnCreated() {
    Instance = this;
    if (RoadFiles.empty()) {
        for (int i = 0; i < RoadCount; ++i) RoadFiles.push_back(RoadAsset(RoadFolder, i));
    }
    // Sized once the names are settled, so that one index fits all the road lists.
    AllRoad.resize(RoadFiles.size());
    AllDecor.resize(DecorTemplates.size());
    roadData_.resize(RoadFiles.size());
}

engine::SceneObject* AllRoadControl::GetRoadAvaliable() {
    const AllRoadControl* control = Instance.Get();
    if (control == nullptr) return nullptr;
    for (const engine::Ref<engine::SceneObject>& road : control->AllRoad) {
        // A road counts only if its parents are active too.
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

// Callers check the index first. A second call returns the road already built, and the data is
// kept beside it for GetRoadData.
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
    // The copy stays off until the caller activates it, so building alone shows nothing.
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
    // Hiding comes before the range check, so a bad index leaves no road on show.
    HideAllRoads();
    if (!InRange(idx, RoadFiles.size())) return nullptr;
    engine::SceneObject* road = BuildRoadAt(idx);
    // The data is there by now, because BuildRoadAt has just filled its slot.
    if (const RoadData* data = GetRoadData(idx)) {
        // The road's routing switch, in place before its platforms and paths lay out.
        if (AStar* switches = AStar::instance.Get()) switches->flyingBypass = data->flyingBypass;
        FrameCamera(*data);
    }
    road->SetActive(true);
    return road;
}

engine::SceneObject* AllRoadControl::ShowDecor(int idx) {
    HideAllDecor();
    if (!InRange(idx, DecorTemplates.size())) return nullptr;
    engine::SceneObject* decor = BuildDecorAt(idx);
    // An empty template gives no copy, and then no background is left on show.
    if (decor != nullptr) decor->SetActive(true);
    return decor;
}

const RoadData* AllRoadControl::GetRoadData(int idx) const {
    if (!InRange(idx, roadData_.size())) return nullptr;
    return roadData_[static_cast<size_t>(idx)].get();
}

void AllRoadControl::GoToRoad() {
    // The shown road goes off even when GoRoadId is outside the list.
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
        // The step wraps round: with three entries and the last one shown, (2 + 1) % 3 gives 0.
        // When no entry is active, the loop ends without a change.
        const int next = static_cast<int>((i + 1) % count);
        engine::SceneObject* shown = roads ? BuildRoadAt(next) : BuildDecorAt(next);
        if (shown != nullptr) shown->SetActive(true);
        return;
    }
}

// The lists of built objects are not visited: OnCreated sizes them and building fills them.
void AllRoadControl::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "RoadFolder", RoadFolder);
    engine::Field(v, "RoadCount", RoadCount);
    engine::Field(v, "RoadFiles", RoadFiles);
    engine::Field(v, "DecorTemplates", DecorTemplates);
    engine::Field(v, "IsRoadOrbg", IsRoadOrbg);
    engine::Field(v, "GoRoadId", GoRoadId);
}
