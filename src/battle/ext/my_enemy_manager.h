#pragma once

#include <vector>

#include "battle/core/unit_creep.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

// The game's lists of special creep templates of a battle; the wave generator takes its boss
// and mid-boss waves from the first two, by the level record's BossID and MidBossID. The three
// pack lists name the creeps of each creep pack for the designers; the packs themselves are
// the flags on the creep templates.
class MyEnemyManager : public engine::Component {
    ENGINE_COMPONENT(MyEnemyManager)
  public:
    std::vector<engine::Ref<UnitCreep>> AllBoss;
    std::vector<engine::Ref<UnitCreep>> AllMidBoss;
    std::vector<engine::Ref<UnitCreep>> AllNomalCreep;
    std::vector<engine::Ref<UnitCreep>> AllTitanCreep;
    std::vector<engine::Ref<UnitCreep>> AllCosmosCreep;

    void Visit(engine::FieldVisitor& v) override {
        engine::Component::Visit(v);
        engine::Field(v, "AllBoss", AllBoss);
        engine::Field(v, "AllMidBoss", AllMidBoss);
        engine::Field(v, "AllNomalCreep", AllNomalCreep);
        engine::Field(v, "AllTitanCreep", AllTitanCreep);
        engine::Field(v, "AllCosmosCreep", AllCosmosCreep);
    }
};
