#pragma once

#include <string>
#include <vector>

#include "data/user_data.h"

// The Diva screens' design data, content/hangar/Divas.json: the shown name of every picture
// index (DivaID) and the ability description templates, one sentence per ability kind with a
// value placeholder ("[10%]" or "[5]"). Read and checked once, at first use; a file that does
// not fit stops with one line naming the file and the field.
struct DivaBook {
    static constexpr const char* kAsset = "hangar/Divas";
    // Bounds on what the file may hold.
    static constexpr size_t kMaxNames = 200;
    static constexpr size_t kMaxNameLength = 40;
    static constexpr size_t kMaxTemplateLength = 160;

    std::vector<std::string> DivaNames;
    std::vector<DivaAbility> DivaAbDetail;

    // The name of a picture index; empty outside the list.
    const std::string& NameOf(int divaID) const;

    static DivaBook Load();
    static const DivaBook& Shipped();
};
