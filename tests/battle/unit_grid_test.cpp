#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <glm/geometric.hpp>

#include "battle/core/unit_grid.h"
#include "spawn_test_util.h"

namespace {

using spawn_testing::SpawnTest;

// The scan the spawner's range query always was: the live list in order, the group, then the
// distance against range plus radius.
std::vector<Unit*> PlainScan(const glm::vec3& pos, float range, int group) {
    std::vector<Unit*> found;
    for (const engine::Ref<Unit>& ref : SpawnManager::GetActiveUnitList()) {
        Unit* creep = ref.Get();
        if (creep == nullptr) continue;
        if (group == 1 && creep->IsFlying()) continue;
        if (group == 2 && !creep->IsFlying()) continue;
        if (glm::distance(creep->GetPos(), pos) < range + creep->GetRadius())
            found.push_back(creep);
    }
    return found;
}

class UnitGridTest : public SpawnTest {
  protected:
    void SetUp() override {
        SpawnTest::SetUp();
        path = MakePath("P", {{0, 0, 0}, {0, 0, 50}});
        Spawner([](SpawnManager& s) { s.spawnCDType = SpawnManager::_SpawnCDType::None; });
        InitField();
        World().RunFrames(1, kFrame);
        walker = CreepTemplate("W", [](UnitCreep& c) { c.statsList[0].speed = 0.0f; });
        flyer = CreepTemplate("F", [](UnitCreep& c) {
            c.flying = true;
            c.unitRadius = 0.6f;
            c.statsList[0].speed = 0.0f;
        });
        carrier = World().CreateObject("Carrier");
    }

    glm::vec3 RandomPlace() {
        // Most creeps crowd a strip, a few stray far away, some share one spot exactly.
        const int kind = Pick(10);
        if (kind == 0) return glm::vec3(Uniform(-400.0f, 400.0f), 0.0f, Uniform(-400.0f, 400.0f));
        if (kind == 1) return glm::vec3(2.0f, 0.0f, 8.0f);
        return glm::vec3(Uniform(-6.0f, 6.0f), Uniform(0.0f, 3.0f), Uniform(-20.0f, 40.0f));
    }

    UnitCreep* AddCreep() {
        UnitCreep* creep = Start(Pick(3) == 0 ? flyer : walker, path);
        creep->Owner()->SetPosition(RandomPlace());
        SpawnManager::AddActiveUnit(creep);
        return creep;
    }

    Unit* AnyListed() {
        auto& list = SpawnManager::GetActiveUnitList();
        if (list.empty()) return nullptr;
        return list[static_cast<size_t>(Pick(static_cast<int>(list.size())))].Get();
    }

    // One random change to the field: a creep walks, is carried, flies up or lands, dies and
    // leaves the list, is taken off the field without leaving it, or a new one arrives.
    void Change() {
        Unit* unit = AnyListed();
        switch (Pick(12)) {
            case 0:
            case 1:
                AddCreep();
                break;
            case 2:
                if (unit != nullptr) {
                    SpawnManager::RemoveActiveUnit(unit);
                    unit->Destroyed(true, true);
                }
                break;
            case 3:
                if (unit != nullptr) unit->Owner()->SetParent(carrier);
                break;
            case 4:
                carrier->SetPosition(glm::vec3(Uniform(-5.0f, 5.0f), 0.0f, Uniform(-5.0f, 5.0f)));
                break;
            case 5:
                if (auto* creep = dynamic_cast<UnitCreep*>(unit)) creep->flying = !creep->flying;
                break;
            case 6:
                if (unit != nullptr) unit->Owner()->SetActive(false);
                break;
            default:
                if (unit != nullptr) {
                    const glm::vec3 step(Uniform(-1.5f, 1.5f), 0.0f, Uniform(-1.5f, 1.5f));
                    unit->Owner()->SetPosition(unit->GetPos() + step);
                }
                break;
        }
    }

    void ExpectSameAsScan(int round) {
        const glm::vec3 pos = RandomPlace();
        const float ranges[] = {0.0f, 0.5f, 2.0f, 4.0f, 7.5f, 15.0f, 60.0f, 1e4f, -1.0f};
        const float range = ranges[Pick(9)] + Uniform(0.0f, 0.01f);
        const int group = Pick(3);
        const std::vector<Unit*> expected = PlainScan(pos, range, group);
        ASSERT_EQ(SpawnManager::GetUnitsWithinRange(pos, range, group), expected)
            << "round " << round << " range " << range << " group " << group;
        ASSERT_EQ(SpawnManager::AnyUnitWithinRange(pos, range, group), !expected.empty())
            << "round " << round;
    }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }

    std::mt19937 rng{22};
    Path* path = nullptr;
    UnitCreep* walker = nullptr;
    UnitCreep* flyer = nullptr;
    engine::SceneObject* carrier = nullptr;
};

TEST_F(UnitGridTest, QueriesMatchThePlainScanWhileCreepsMoveAndDie) {
    for (int i = 0; i < 300; ++i) AddCreep();
    for (int round = 0; round < 3000; ++round) {
        for (int k = Pick(8); k > 0; --k) Change();
        ExpectSameAsScan(round);
        if (round % 500 == 499) World().RunFrames(1, kFrame);  // the dead go back to the pool
    }
}

TEST_F(UnitGridTest, StrayPlacesAndDuplicatesFallBackToTheScan) {
    for (int i = 0; i < 50; ++i) AddCreep();
    UnitCreep* lost = AddCreep();
    lost->Owner()->SetPosition(glm::vec3(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f));
    UnitCreep* far = AddCreep();
    far->Owner()->SetPosition(glm::vec3(3e9f, 0.0f, -3e9f));
    const glm::vec3 at = far->GetPos();
    EXPECT_EQ(SpawnManager::GetUnitsWithinRange(at, 1.0f, 0), (std::vector<Unit*>{far}));
    for (int round = 0; round < 200; ++round) {
        Change();
        ExpectSameAsScan(round);
    }
    // A creep listed twice is found twice, as the list holds it.
    UnitCreep* twice = AddCreep();
    twice->Owner()->SetPosition(glm::vec3(-50.0f, 0.0f, 0.0f));
    SpawnManager::AddActiveUnit(twice);
    EXPECT_EQ(SpawnManager::GetUnitsWithinRange(twice->GetPos(), 1.0f, 0),
              (std::vector<Unit*>{twice, twice}));
    for (int round = 0; round < 200; ++round) {
        Change();
        ExpectSameAsScan(round);
    }
}

// Most of a crowd leaves the list, in no order, so the index closes up its ranks more than
// once; the creeps left, and those added after, still come back in list order.
TEST_F(UnitGridTest, KeepsListOrderWhileMostOfTheListLeaves) {
    for (int i = 0; i < 400; ++i) AddCreep();
    for (int round = 0; round < 360; ++round) {
        SpawnManager::RemoveActiveUnit(AnyListed());
        if (round % 20 == 19) ExpectSameAsScan(round);
    }
    for (int round = 0; round < 200; ++round) {
        AddCreep();
        if (round % 3 == 0) SpawnManager::RemoveActiveUnit(AnyListed());
        ExpectSameAsScan(round);
    }
}

// The index on its own, with units that are not creeps of a spawner: list order among units
// filed in different cells, the first entry dropped on remove, every entry with `all`.
TEST_F(UnitGridTest, KeepsListOrderAcrossCellsAndRemoves) {
    std::vector<Unit*> units;
    for (float z : {30.0f, -30.0f, 0.5f, 12.0f, -0.5f}) {
        UnitCreep* creep = Start(walker, path);
        creep->Owner()->SetPosition(glm::vec3(0.0f, 0.0f, z));
        units.push_back(creep);
    }
    UnitGrid grid(16.0f);
    for (Unit* unit : units) grid.Add(unit);
    std::vector<Unit*> found;
    float range = 31.0f;
    const auto inReach = [&range](const Unit* unit) {
        return glm::length(unit->GetPos()) < range + unit->GetRadius();
    };
    ASSERT_TRUE(grid.Query(glm::vec3(0.0f), range, true, inReach, found));
    EXPECT_EQ(found, units);
    units[0]->Owner()->SetPosition(glm::vec3(0.0f, 0.0f, 1.0f));
    range = 2.0f;
    ASSERT_TRUE(grid.Query(glm::vec3(0.0f), range, true, inReach, found));
    EXPECT_EQ(found, (std::vector<Unit*>{units[0], units[2], units[4]}));
    grid.Add(units[2]);  // a second entry: the grid can no longer tell them apart
    EXPECT_FALSE(grid.Query(glm::vec3(0.0f), range, true, inReach, found));
    grid.Remove(units[2], true);
    EXPECT_EQ(grid.Size(), 4u);
    grid.Clear();
    EXPECT_EQ(grid.Size(), 0u);
    // Once cleared, the objects are free for another index to watch.
    UnitGrid other(16.0f);
    for (Unit* unit : units) other.Add(unit);
    other.Remove(units[2]);
    ASSERT_TRUE(other.Query(glm::vec3(0.0f), range, true, inReach, found));
    EXPECT_EQ(found, (std::vector<Unit*>{units[0], units[4]}));
}

}  // namespace
