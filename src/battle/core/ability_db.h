#pragma once

#include <string>
#include <vector>

#include "battle/core/ability.h"
#include "battle/core/design_table.h"

// The player's abilities ("DB/AbilityDB") and the icon of ability points.
class Ability_DB : public DesignTable<Ability_DB> {
  public:
    static constexpr const char* kAssetName = "DB/AbilityDB";

    std::string rscIcon;
    std::vector<Ability> abilityList;
    bool copiedFromOldDB = false;

    static std::vector<Ability>& GetList();
    static Ability* GetItem(int index);
    static Ability* GetPrefab(int pID);
    static int GetPrefabIndex(int pID);
    static int GetPrefabIndex(const Ability* ability);
    static std::vector<int> GetPrefabIDList();
    static std::string GetRscIcon();
    static void SetRscIcon(const std::string& icon);

    void Load(const engine::FieldReader& root);
    void Visit(engine::FieldVisitor& v) {
        engine::Field(v, "rscIcon", rscIcon);
        engine::Field(v, "abilityList", abilityList);
        engine::Field(v, "copiedFromOldDB", copiedFromOldDB);
    }
};
