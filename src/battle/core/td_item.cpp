/*
 * Copies the five base fields of one item record onto another.
 */
#include "battle/core/td_item.h"

void TDItem::Clone(const TDItem& src, TDItem& tgt) {
    tgt.prefabID = src.prefabID;
    tgt.instanceID = src.instanceID;
    tgt.icon = src.icon;
    tgt.name = src.name;
    tgt.desp = src.desp;
}
