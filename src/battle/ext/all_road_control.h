#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

struct RoadData;

// The campaign's battle maps: the roads (position = a level's RoadID) and the backgrounds
// (position = GameBgID). A road is built from its file the first time it is shown, as a child of
// this object, and switched off again when another road is shown, so a battle pays only for its
// own road; an entry of AllRoad stays empty until then. A built road's paths are the children
// of its child "Paths", its build platforms those of "Platforms", and it carries a MyRoadTD.
// Backgrounds are copies of their templates, made the same way. The battle controller shows the
// level's road and background at its wake, before the battle state holder lays out platforms
// and paths; showing a road sets the road's routing switch (flying creeps crossing its mazes
// straight or not) and frames the battle camera on it.
class AllRoadControl : public engine::Component {
    ENGINE_COMPONENT(AllRoadControl)
  public:
    static engine::Ref<AllRoadControl> Instance;

    // The road files: "road_000" .. in RoadFolder, RoadCount of them, unless RoadFiles names
    // them one by one.
    std::string RoadFolder;  // "roads/campaign"
    int RoadCount = 0;
    std::vector<std::string> RoadFiles;  // asset names, "roads/campaign/road_000"
    std::vector<engine::Ref<engine::SceneObject>> DecorTemplates;  // "@Backdrop00"
    // Built roads and backgrounds, in list order; empty entries are not built yet.
    std::vector<engine::Ref<engine::SceneObject>> AllRoad;
    std::vector<engine::Ref<engine::SceneObject>> AllDecor;
    bool IsRoadOrbg = true;  // which list EnableNextRoad steps through
    int GoRoadId = 0;        // the road GoToRoad shows

    // The first road that is active in the scene; none when no road is shown.
    static engine::SceneObject* GetRoadAvaliable();
    // A road's "Paths" and "Platforms" objects, whose children are its paths and platforms
    // (none for no road).
    static engine::SceneObject* PathRoot(const engine::SceneObject* road);
    static engine::SceneObject* PlatformRoot(const engine::SceneObject* road);
    // The asset name of road `idx` of a folder: "roads/campaign/road_007".
    static std::string RoadAsset(const std::string& folder, int idx);

    int RoadTotal() const { return static_cast<int>(RoadFiles.size()); }
    int DecorCount() const { return static_cast<int>(DecorTemplates.size()); }
    // Hides every built road and shows road `idx` (built now when needed); none for an index
    // outside the list. Returns the shown road.
    engine::SceneObject* ShowRoad(int idx);
    engine::SceneObject* ShowDecor(int idx);
    void HideAllRoads();
    void HideAllDecor();
    // The road file behind road `idx`, once it is built.
    const RoadData* GetRoadData(int idx) const;

    // Public operations that nothing in the game calls.
    void GoToRoad();
    void EnableNextRoad();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;

  private:
    engine::SceneObject* BuildRoadAt(int idx);
    engine::SceneObject* BuildDecorAt(int idx);

    std::vector<std::shared_ptr<const RoadData>> roadData_;
};
