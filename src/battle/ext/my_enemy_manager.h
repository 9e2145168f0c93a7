#pragma once

#include <vector>

#include "battle/core/unit_creep.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

// The game's lists of special creep templates of a battle; the wave generator takes its boss
// and mid-boss waves from them, by the level record's indices.
class MyEnemyManager : public engine::Component {
    ENGINE_COMPONENT(MyEnemyManager)
  public:
    std::vector<engine::Ref<UnitCreep>> AllBoss;
    std::vector<engine::Ref<UnitCreep>> AllMidBoss;

    void Visit(engine::FieldVisitor& v) override {
        engine::Component::Visit(v);
        engine::Field(v, "AllBoss", AllBoss);
        engine::Field(v, "AllMidBoss", AllMidBoss);
    }
};
