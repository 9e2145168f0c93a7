#pragma once

#include <vector>

#include "battle/core/design_table.h"
#include "battle/core/unit_creep.h"

// The creep templates ("DB/CreepDB"): template objects and the creep component of each. In the
// file both lists name templates of the template store ("@CreepScout"); the component list is
// the master that GetList(true) re-synchronises the object list to.
class Creep_DB : public DesignTable<Creep_DB> {
  public:
    static constexpr const char* kAssetName = "DB/CreepDB";

    std::vector<engine::Ref<engine::SceneObject>> objList;
    std::vector<engine::Ref<UnitCreep>> creepList;
    bool copiedFromOldDB = false;

    static std::vector<engine::Ref<UnitCreep>>& GetList(bool verify);
    static UnitCreep* GetItem(int index);
    static int GetPrefabIndex(int pID);
    static int GetPrefabIndex(const UnitCreep* creep);
    static std::vector<int> GetPrefabIDList();
    static void VerifyList();
    static void CheckPrefabID();

    void Load(const engine::FieldReader& root);
    void Visit(engine::FieldVisitor& v) {
        engine::Field(v, "objList", objList);
        engine::Field(v, "creepList", creepList);
        engine::Field(v, "copiedFromOldDB", copiedFromOldDB);
    }
};
