/*
 * Reads the shop catalogue from its JSON asset, checks it and shares one copy. Load fills the two
 * lists and then checks the resource kinds; Shipped calls it on first use and keeps the result,
 * and PremiumOffer looks up one entry.
 */
#include "menu/shop_pack_data.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/json_fields.h"
#include "engine/core/static_state.h"
#include "engine/services/assets.h"
#include "engine/services/json_util.h"
#include "engine/services/log.h"

namespace {

// Has to be the last value of ShopResType; a kind added after Heart also changes the "0 to 13" in
// the message below.
constexpr int kLastKind = static_cast<int>(ShopResType::Heart);

// An enum with a fixed underlying type can hold any int, so a kind of 14 could be stored
// unnoticed. The path is rebuilt from the indices to name the exact entry.
void CheckKinds(const engine::FieldReader& root, const char* key,
                const std::vector<ChestPackGroup>& groups) {
    for (size_t g = 0; g < groups.size(); ++g) {
        const auto& entries = groups[g].FragmentPacks;
        for (size_t e = 0; e < entries.size(); ++e) {
            const int kind = static_cast<int>(entries[e].ResType);
            if (kind >= 0 && kind <= kLastKind) continue;
            root.Field(key)
                .Element(g)
                .Field("FragmentPacks")
                .Element(e)
                .Field("ResType")
                .Fail(std::string("kind ").append(std::to_string(kind)).append(" is not 0 to 13"));
        }
    }
}

}  // namespace

ShopPackData ShopPackData::Load() {
    ShopPackData data;
    // A missing catalogue is logged and leaves both lists empty, whereas bad content in a present
    // one is an error.
    if (!engine::Assets::Exists(kAsset)) {
        engine::Log::Error(std::string("shop catalogue: ")
                               .append(engine::Assets::FileLabel(kAsset))
                               .append(" is missing; the shop and the premium gift stay empty"));
        return data;
    }
    const auto document = engine::Assets::LoadJson(kAsset);
    const engine::FieldReader root(*document, engine::Assets::FileLabel(kAsset));
    root.ExpectObject();
    engine::LoadFields(root, {}, [&data](engine::FieldVisitor& v) {
        engine::Field(v, "ListChestPack", data.ListChestPack);
        engine::Field(v, "ListSpecialOffer", data.ListSpecialOffer);
    });
    // Works on the filled lists, so it has to follow LoadFields.
    CheckKinds(root, "ListChestPack", data.ListChestPack);
    CheckKinds(root, "ListSpecialOffer", data.ListSpecialOffer);
    return data;
}

const ShopPackData& ShopPackData::Shipped() {
    static std::unique_ptr<ShopPackData> shipped;
    if (!shipped) {
        shipped = std::make_unique<ShopPackData>(Load());
        // After a reset the pointer is null and the next call loads again; references handed out
        // before it are then dangling.
        engine::StaticState::Register("ShopPackData", [] { shipped.reset(); });
    }
    return *shipped;
}

// Index 4 needs at least five offers. The pointer aims into this object's list.
const ChestPackGroup* ShopPackData::PremiumOffer() const {
    if (ListSpecialOffer.size() <= static_cast<size_t>(kPremiumOffer)) return nullptr;
    return &ListSpecialOffer[static_cast<size_t>(kPremiumOffer)];
}
