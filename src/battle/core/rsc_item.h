#pragma once

#include <string>

#include "engine/core/fields.h"

// One resource kind of the resource table; its index there is its place in every amount list.
struct RscItem {
    std::string name;
    std::string icon;         // sprite name; empty is no picture
    bool enableCarry = true;  // this kind's stock carries over from a won battle to the next

    void Visit(engine::FieldVisitor& v) {
        engine::Field(v, "name", name);
        engine::Field(v, "icon", icon);
        engine::Field(v, "enableCarry", enableCarry);
    }
};
