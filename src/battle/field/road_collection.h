#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

// The battle scene's roads: it builds every listed road file as a child when it is created and
// shows one of them, before the battle state holder's creation step starts the tower manager and
// the paths (so it stands before the battle state holder in the scene). The level set-up picks
// the level's road through ActivateRoad.
class RoadCollection : public engine::Component {
    ENGINE_COMPONENT(RoadCollection)
  public:
    std::vector<std::string> roadList;  // asset names, "roads/road_01"
    int roadIndex = 0;                  // the road shown; none for an index outside the list
    std::vector<engine::Ref<engine::SceneObject>> roadObjects;  // built, in list order

    engine::SceneObject* GetRoad(int idx) const;
    // Shows road idx and switches every other one off.
    void ActivateRoad(int idx);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
};
