#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

class BuildPlatform;

// The tower manager: the cell size of every build grid and the formatting of the scene's build
// platforms. Placement, the build list, the tower registry and the drag loop join it with tower
// placement; their entry points will sit beside FormatPlatform (GetSelectInfo, BuildTower,
// AddTower, RemoveTower). One per battle scene, reached through `instance`; a later one
// replaces an earlier one.
class TowerManager : public engine::Component {
    ENGINE_COMPONENT(TowerManager)
  public:
    static engine::Ref<TowerManager> instance;

    float gridSize = 1.0f;                // edge of one grid cell in world units
    bool autoAdjustTextureToGrid = true;  // tile platform textures one tile per cell

    // The cell edge; 1 without a tower manager.
    static float GetGridSize();
    // Finds the scene's tower manager when none is set; when there is one, formats every
    // active build platform. Runs from the battle state holder's creation step, before paths.
    static void Init();
    static void InitPlatform();
    // Formats one platform (a platform that starts later asks for itself). Without a tower
    // manager the platform still gets its grid, on cells of 1, so no platform is ever without
    // nodes. A platform formats only once.
    static void FormatPlatform(BuildPlatform& platform);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;

  private:
    static TowerManager* Live();
};
