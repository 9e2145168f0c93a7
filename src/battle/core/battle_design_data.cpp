#include "battle/core/battle_design_data.h"

#include "battle/core/ability_db.h"
#include "battle/core/creep_db.h"
#include "battle/core/damage_table.h"
#include "battle/core/damage_table_db.h"
#include "battle/core/effect_db.h"
#include "battle/core/perk_db.h"
#include "battle/core/rsc_db.h"
#include "battle/core/tower_db.h"
#include "engine/services/assets.h"

namespace {

// A table whose file is absent stays empty at first use; at start that is an error.
template <class Table>
void Require() {
    if (Table::Init() == nullptr) engine::Assets::LoadJson(Table::kAssetName);
}

}  // namespace

void LoadBattleDesignData() {
    // The resource kinds first: other tables match their per-resource lists to them.
    Require<Rsc_DB>();
    Require<DamageTable_DB>();
    Require<Effect_DB>();
    Require<Ability_DB>();
    Require<Perk_DB>();
    Require<Creep_DB>();
    Require<Tower_DB>();
    DamageTable::Init();
}
