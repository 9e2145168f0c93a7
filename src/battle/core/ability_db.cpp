/*
 * Loads the ability table, resolving references to templates on the way.
 */
#include "battle/core/ability_db.h"

#include "engine/core/json_fields.h"

void Ability_DB::Load(const engine::FieldReader& root) {
    engine::LoadRecord(root, *this, &ResolveTemplateReference);
}
