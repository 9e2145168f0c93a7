#pragma once

#include "battle/core/td_item.h"

// A perk of the perk table. Its costs, prerequisites and stat terms join with the perk manager;
// for now the table holds its identity.
struct Perk : TDItem {
    void Visit(engine::FieldVisitor& v) { TDItem::Visit(v); }
};
