/*
 * Loads the shipped tower and creep templates and checks them in two ways. The first two tests
 * only read the prefabs held by Tower_DB and Creep_DB: which shot kinds and target modes occur,
 * and whether the on-hit effect ids resolve in Effect_DB. The last one places a copy of each
 * turret and of a target in the test world, runs frames and looks for a loss of hp or sh. The
 * fixture loads the templates and design data anew before each test body.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle/battle_components.h"
#include "battle/core/battle_design_data.h"
#include "battle/core/creep_db.h"
#include "battle/core/effect_db.h"
#include "battle/core/shoot_object.h"
#include "battle/core/tower_db.h"
#include "engine/core/template_store.h"
#include "unit_test_util.h"

namespace {

// The tower and creep templates the game ships, fighting on an empty field.
class ShippedUnitsTest : public battle_testing::UnitTest {
  protected:
    void SetUp() override {
        UnitTest::SetUp();
        engine::Assets::SetContentDir({});
        RegisterBattleComponents(engine::ComponentRegistry::Global());
        engine::TemplateStore::Global().LoadFolder("templates");
        LoadBattleDesignData();
    }

    // Copies the object that owns the prefab, with no rotation, and returns the Unit on the copy.
    // Changes a test makes to hp or to the active state thus stay off the shared template.
    Unit* Place(const Unit& prefab, glm::vec3 pos) {
        engine::SceneObject* copy =
            World().Instantiate(*prefab.Owner(), pos, glm::quat(1, 0, 0, 0));
        Unit* unit = copy->GetComponent<Unit>();
        // Hand-placed towers would first run down their construction.
        if (UnitTower* tower = unit->GetTower()) tower->constructRemained = 0.0f;
        return unit;
    }

    static const ShootObject* ShotOf(const Unit& unit) {
        return unit.shootObject ? unit.shootObject->GetComponent<ShootObject>() : nullptr;
    }
    // The kind of shot a template names, as the tests of shots list them.
    static std::string KindOf(const ShootObject& shot) {
        switch (shot.type) {
            case ShootObject::_Type::Projectile:
                // The straight flag is tested first, so a projectile with both flags set counts as
                // straight; ballistic is what remains when neither is set.
                return shot.straightProjectile   ? "straight"
                       : shot.useTrajectoryCurve ? "curve"
                                                 : "ballistic";
            case ShootObject::_Type::Beam:
                return "beam";
            case ShootObject::_Type::Effect:
                return "effect";
            case ShootObject::_Type::Lightning:
                return "lightning";
        }
        return "";
    }
};

TEST_F(ShippedUnitsTest, TheTurretsShipEveryShotKindAndEveryTargetMode) {
    std::set<std::string> kinds;
    std::set<int> modes;
    auto collect = [&](const Unit& unit) {
        if (!unit.IsTurret()) return;
        const ShootObject* shot = ShotOf(unit);
        // A fatal assertion inside the lambda leaves only this call: the loop goes on to the next
        // unit, and the test still fails.
        ASSERT_NE(shot, nullptr) << unit.unitName;
        kinds.insert(KindOf(*shot));
        modes.insert(static_cast<int>(unit.targetMode));
    };
    for (const auto& tower : Tower_DB::GetList(true)) collect(*tower);
    for (const auto& creep : Creep_DB::GetList(true)) collect(*creep);
    EXPECT_EQ(kinds, (std::set<std::string>{"straight", "curve", "ballistic", "beam", "effect",
                                            "lightning"}));
    EXPECT_EQ(modes, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(ShippedUnitsTest, EveryOnHitEffectOfTheTemplatesIsInTheEffectTable) {
    auto check = [](const Unit& unit) {
        for (const Stats& level : unit.statsList) {
            for (const std::vector<int>* list :
                 {&level.effectOnHitIDList, &level.effectOnHitIDList_AOE,
                  &level.effectOnHitIDList_Support, &level.effectOnHitIDList_Mine}) {
                for (int id : *list) EXPECT_NE(Effect_DB::GetPrefab(id), nullptr) << unit.unitName;
            }
        }
    };
    for (const auto& tower : Tower_DB::GetList(true)) check(*tower);
    for (const auto& creep : Creep_DB::GetList(true)) check(*creep);
}

TEST_F(ShippedUnitsTest, EveryShippedTurretHitsATargetInItsRange) {
    const UnitCreep* brute = Creep_DB::GetItem(2);
    const UnitTower* extractor = Tower_DB::GetItem(0);
    ASSERT_NE(brute, nullptr);
    ASSERT_NE(extractor, nullptr);
    std::vector<const Unit*> turrets;
    for (const auto& tower : Tower_DB::GetList(true)) {
        if (tower->IsTurret()) turrets.push_back(tower.Get());
    }
    for (const auto& creep : Creep_DB::GetList(true)) {
        if (creep->IsTurret()) turrets.push_back(creep.Get());
    }
    // Without a lower bound the loop below would pass on an empty list, having fired nothing.
    ASSERT_GE(turrets.size(), 6u);

    float x = 0.0f;
    for (const Unit* prefab : turrets) {
        // Each pair far from the others, the target just inside the shooter's range.
        x += 100.0f;
        Unit* shooter = Place(*prefab, {x, 0, 0});
        // Towers shoot at a creep and creeps at a tower. Both arms are cast because the
        // conditional operator needs one common type.
        const Unit& targetPrefab = prefab->IsTower() ? static_cast<const Unit&>(*brute)
                                                     : static_cast<const Unit&>(*extractor);
        const float reach = shooter->GetAttackRange() * 0.8f;
        Unit* target = Place(targetPrefab, {x, 0, reach});
        // Towers start their life one frame after they start; no shot lands this early.
        RunSeconds(2 * kFrame);
        target->hp = 1000.0f;  // sturdy enough to take every hit of the test
        // The sum catches a hit whichever of the two values it lowers.
        const float before = target->hp + target->sh;
        RunSeconds(3.0f);
        EXPECT_LT(target->hp + target->sh, before) << prefab->unitName;
        // Both units are switched off so that they take no part in the pairs still to come.
        shooter->Owner()->SetActive(false);
        target->Owner()->SetActive(false);
    }
}

}  // namespace
