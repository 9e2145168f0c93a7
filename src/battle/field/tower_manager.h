#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/core/unit_grid.h"
#include "battle/field/build_platform.h"
#include "battle/field/select_info.h"
#include "battle/field/unit_tower.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/physics_types.h"

// The tower manager: every step from the player pointing at the ground to a tower standing on a
// node. It owns the cell size of every build grid, the tower types the player may build in this
// battle with a hidden preview of each, the registry of towers on the field with a count per
// type, the build-point query, the drag-and-drop loop, building on a node and the registration
// and removal of towers (which occupy or free their node and re-route the creeps). One per
// battle scene, reached through `instance`; a later one replaces an earlier one. Every static
// operation acts on `instance` and does nothing (or answers empty) without it.
class TowerManager : public engine::Component {
    ENGINE_COMPONENT(TowerManager)
  public:
    static engine::Ref<TowerManager> instance;
    static int dndInstanceID;  // drags started so far: the drag loop's query ID
    static SelectInfo sInfo;   // the drag loop's last answer, also the query cache
    static bool hasSInfo;      // whether any query has answered in this battle
    static float dndCooldown;  // real time of the last drag start or drop
    static int lastSelectID;

    float gridSize = 1.0f;                              // edge of one grid cell in world units
    bool autoAdjustTextureToGrid = true;                // tile platform textures one tile per cell
    std::vector<int> unavailablePrefabIDList;           // tower types left out of this scene's list
    std::vector<engine::Ref<UnitTower>> buildableList;  // templates, in display order
    std::vector<engine::Ref<UnitTower>> sampleList;     // hidden previews, one per entry
    std::vector<engine::Ref<UnitTower>> activeTowerList;
    std::vector<engine::Ref<UnitTower>> supportTowerList;
    int towerCounter = 0;                 // the instance ID of the next registered tower
    std::vector<int> towerCounterTypeID;  // parallel lists: count per type ID
    std::vector<int> towerCounterList;
    glm::vec3 lastDnDCursorPos{0.0f};
    glm::vec3 dndOffset{0.0f};
    engine::Ref<UnitTower> dndTower;
    bool freeFormMode = false;
    bool raycastForTerrain = true;
    int activeSampleTowerIdx = -1;

    // --- Switches and lists.
    // The cell edge; 1 without a tower manager.
    static float GetGridSize();
    static std::vector<engine::Ref<UnitTower>>& GetBuildableList();
    // Empty without a tower manager.
    static std::vector<engine::Ref<UnitTower>>& GetActiveTowerList();
    static std::vector<Unit*> GetActiveUnitList();
    static std::vector<engine::Ref<UnitTower>>& GetSupportTowerList();
    static std::vector<UnitTower*> GetAllTowerOfType1(int prefabID);
    static void UpgradeAllTowerOfType(int prefabID);
    static bool CheckTowerCounterLimit(int typeID, int limit);
    static bool UseFreeFormMode();
    static bool RaycastForTerrain();

    // --- Platforms.
    // Finds the scene's tower manager when none is set; when there is one, formats every
    // active build platform. Runs from the battle state holder's creation step, before paths.
    static void Init();
    static void InitPlatform();
    // Formats one platform (a platform that starts later asks for itself). Without a tower
    // manager the platform still gets its grid, on cells of 1, so no platform is ever without
    // nodes. A platform formats only once.
    static void FormatPlatform(BuildPlatform& platform);
    static BuildPlatform* AddPlatform(const engine::SceneObject& platformTemplate,
                                      const glm::vec3& pos, const glm::quat& rot);

    // --- The build list.
    // Adds tower type prefabID to the build list, or puts it in the slot of type replacePID.
    static void AddBuildable(int prefabID, int replacePID = -1);
    static void ShowSampleTower(int prefabID, const SelectInfo& info);
    static void HideSampleTower();

    // --- Placement.
    // The build-point query for a screen point. `ID` > 0 names a caller repeating the query
    // every frame (the drag loop), whose answer is cached per node of a platform; towerSize is
    // the clearance radius in free-form placement.
    static SelectInfo GetSelectInfo(const glm::vec3& pointer, int ID = -1, float towerSize = 1.0f);
    // The platform and grid node under a screen point, without the build test: what the node
    // marker follows while the pointer moves. False (and nothing set) off every platform.
    static bool GetPointedNode(const glm::vec3& pointer, BuildPlatform*& platform, int& nodeID);
    // Starts a drag with a new copy of the template; each frame after a grace of 0.15 s of real
    // time the copy follows the pointer and a release drops it (or says why it cannot go there).
    static UnitTower* CreateDragNDropTower(const UnitTower& towerTemplate);
    static void SetDragNDropOffset(const glm::vec2& v);
    static bool InDragNDropPhase();
    static UnitTower* GetDragNDropTower();
    static bool DnDHasValidPos();
    static void ExitDragNDropPhase();
    // Makes a tower of the template on the node and registers it; none when useRsc and the
    // stock does not cover the cost (nothing is spent then).
    static UnitTower* BuildTower(const UnitTower& towerTemplate, BuildPlatform* platform,
                                 int nodeID, bool useRsc = true, bool isUpgrade = false,
                                 int typeID = -1);
    static void PreBuildTower(UnitTower* tower);
    static BuildPlatform* CreatePlatformForTower(UnitTower* tower, float size);
    static void AddTower(UnitTower* tower, BuildPlatform* platform, int nodeID,
                         bool updatePath = true);
    static void RemoveTower(UnitTower* tower);
    // Registered towers strictly closer than range plus their radius, in registry order.
    static std::vector<Unit*> GetUnitsWithinRange(const Unit* unit, float range);
    static std::vector<Unit*> GetUnitsWithinRange(const glm::vec3& pos, float range);
    // The same into `found` (emptied first), whose room serves the next scan too.
    static void GetUnitsWithinRange(const glm::vec3& pos, float range, std::vector<Unit*>& found);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnFrame() override;
    void OnTornDown() override;

  private:
    // The registry's spatial index, filed again whenever the two disagree in length.
    UnitGrid& Grid();
    UnitGrid grid_;
    static engine::LayerMask mask;  // platforms and terrain
    static engine::LayerMask maskPlatform;
    static engine::LayerMask maskTerrain;
    static bool initMask;

    static TowerManager* Live();
    static void ResetStatic();
    static void InitMask();
    static SelectInfo FreeFormSelectInfo(const glm::vec3& pointer, float towerSize,
                                         const UnitTower& dragged);
    static SelectInfo GridSelectInfo(const engine::RaycastHit& hit, BuildPlatform& platform,
                                     int ID);
    void BuildSampleList();
    void DragLoop();
    void MoveDraggedTower(const glm::vec3& pointer);
    void DropDraggedTower();
    void _ExitDragNDropPhase();
    // Index of typeID in the parallel counter lists; -1 when it has no entry yet.
    int CounterIndex(int typeID) const;
    void CountType(int typeID, int delta);
};
