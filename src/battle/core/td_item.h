#pragma once

#include <string>

#include "engine/core/fields.h"

// Base record of the ability, effect and perk records of the design tables. Pictures are named
// by their sprite; an empty name is no picture.
struct TDItem {
    int prefabID = -1;    // identifier in its table; lookups by identifier compare it
    int instanceID = -1;  // identifier of a copy of the record
    std::string icon;
    std::string name = "Item";
    std::string desp = "Item's description";

    // Copies the identity and description fields; the record types' own Clone builds on it.
    static void Clone(const TDItem& src, TDItem& tgt);

    void Visit(engine::FieldVisitor& v) {
        engine::Field(v, "prefabID", prefabID);
        engine::Field(v, "instanceID", instanceID);
        engine::Field(v, "icon", icon);
        engine::Field(v, "name", name);
        engine::Field(v, "desp", desp);
    }
};
