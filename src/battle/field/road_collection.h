#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

struct RoadData;

// The battle scene's roads: it builds every listed road file as a child when it is created and
// shows one of them, before the battle state holder's creation step starts the tower manager and
// the paths (so it stands before the battle state holder in the scene). The level set-up picks
// the level's road through ActivateRoad. The shown road's waves go to the scene's spawner
// (which therefore stands before the roads in the scene) unless the spawner lists its own.
class RoadCollection : public engine::Component {
    ENGINE_COMPONENT(RoadCollection)
  public:
    std::vector<std::string> roadList;  // asset names, "roads/road_01"
    int roadIndex = 0;                  // the road shown; none for an index outside the list
    std::vector<engine::Ref<engine::SceneObject>> roadObjects;  // built, in list order

    engine::SceneObject* GetRoad(int idx) const;
    // Shows road idx and switches every other one off.
    void ActivateRoad(int idx);
    const RoadData* GetRoadData(int idx) const;
    // The list index of the road whose "name" or asset file name ("road_01") is `name`; -1
    // when none is.
    int FindRoad(const std::string& name) const;

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;

  private:
    void GiveWavesToSpawner(int idx);

    std::vector<std::shared_ptr<const RoadData>> roadData_;  // in list order
    bool spawnerHasRoadWaves_ = false;  // the spawner's list came from a road, not the scene
};
