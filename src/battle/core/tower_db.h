#pragma once

#include <vector>

#include "battle/core/design_table.h"
#include "battle/field/unit_tower.h"

// The tower templates ("DB/TowerDB"): template objects and the tower component of each. In the
// file both lists name templates of the template store ("@TowerBlaster"); the component list is
// the master that GetList(true) re-synchronises the object list to.
class Tower_DB : public DesignTable<Tower_DB> {
  public:
    static constexpr const char* kAssetName = "DB/TowerDB";

    std::vector<engine::Ref<engine::SceneObject>> objList;
    std::vector<engine::Ref<UnitTower>> towerList;
    bool copiedFromOldDB = false;

    static std::vector<engine::Ref<UnitTower>>& GetList(bool verify);
    static UnitTower* GetItem(int index);
    static UnitTower* GetPrefab(int pID);
    static int GetPrefabIndex(int pID);
    static int GetPrefabIndex(const UnitTower* tower);
    static std::vector<int> GetPrefabIDList();
    static void VerifyList();
    static void CheckPrefabID();

    void Load(const engine::FieldReader& root);
    void Visit(engine::FieldVisitor& v) {
        engine::Field(v, "objList", objList);
        engine::Field(v, "towerList", towerList);
        engine::Field(v, "copiedFromOldDB", copiedFromOldDB);
    }
};
