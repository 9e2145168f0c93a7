#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

// A build spot that hands status effects (effect-table prefab IDs) to a tower built on it.
// Every spot joins `allBuffSpot` when it is created; the list is emptied when the tower manager
// is torn down.
class TowerBuffSpot : public engine::Component {
    ENGINE_COMPONENT(TowerBuffSpot)
  public:
    static std::vector<engine::Ref<TowerBuffSpot>> allBuffSpot;

    std::vector<int> buffEffectPIDList;

    // The effect IDs of the first spot matching pos, as a new list; empty when none does.
    static std::vector<int> GetBuffPIDList(const glm::vec3& pos);
    static void ClearList();
    // Strictly closer than a quarter grid cell in x and in z; height is ignored.
    bool ComparePos(const glm::vec3& pos) const;

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
};
