#pragma once

#include <string>
#include <vector>

#include "battle/core/design_table.h"
#include "battle/core/perk.h"

// The perks of the in-battle upgrade tree ("DB/PerkDB") and the icon of perk points.
class Perk_DB : public DesignTable<Perk_DB> {
  public:
    static constexpr const char* kAssetName = "DB/PerkDB";

    std::string rscIcon;
    std::vector<Perk> perkList;
    bool copiedFromOldDB = false;

    static std::vector<Perk>& GetList();
    static Perk* GetItem(int index);
    static Perk* GetPrefab(int pID);
    static int GetPrefabIndex(int pID);
    static int GetPrefabIndex(const Perk* perk);
    static std::vector<int> GetPrefabIDList();
    static std::string GetRscIcon();
    static void SetRscIcon(const std::string& icon);

    void Load(const engine::FieldReader& root);
    void Visit(engine::FieldVisitor& v) {
        engine::Field(v, "rscIcon", rscIcon);
        engine::Field(v, "perkList", perkList);
        engine::Field(v, "copiedFromOldDB", copiedFromOldDB);
    }
};
