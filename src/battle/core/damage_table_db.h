#pragma once

#include <string>
#include <vector>

#include "battle/core/design_table.h"

// A named type of the damage table; its index in its list is its identifier.
struct DAType {
    std::string name;
    void Visit(engine::FieldVisitor& v) { engine::Field(v, "name", name); }
};

struct DamageType : DAType {};

// An armour type with the damage multiplier against it for each damage type, in the order of
// the damage type list.
struct ArmorType : DAType {
    std::vector<float> modifiers;
    void Visit(engine::FieldVisitor& v) {
        DAType::Visit(v);
        engine::Field(v, "modifiers", modifiers);
    }
};

// The armour and damage types ("DB/DamageTableDB"). The file must give every armour type one
// modifier per damage type.
class DamageTable_DB : public DesignTable<DamageTable_DB> {
  public:
    static constexpr const char* kAssetName = "DB/DamageTableDB";

    std::vector<ArmorType> armorTypeList;
    std::vector<DamageType> damageTypeList;
    bool copiedFromOldDB = false;

    static std::vector<ArmorType>& GetArmorList();
    static std::vector<DamageType>& GetDamageList();

    void Load(const engine::FieldReader& root);
    void Visit(engine::FieldVisitor& v) {
        engine::Field(v, "armorTypeList", armorTypeList);
        engine::Field(v, "damageTypeList", damageTypeList);
        engine::Field(v, "copiedFromOldDB", copiedFromOldDB);
    }
};
