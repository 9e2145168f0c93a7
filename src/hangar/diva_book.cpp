/*
 * Reads the Diva names and ability sentences from a JSON asset and checks them while building the
 * book. Load parses afresh on each call; Shipped keeps one loaded book and hands out references to
 * it. The checks run before a value is stored, so code using the book can rely on the size limits
 * and on the placeholder brackets.
 */
#include "hangar/diva_book.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "data/diva_rules.h"
#include "engine/core/static_state.h"
#include "engine/services/assets.h"
#include "engine/services/json_util.h"

namespace {

constexpr int kLastKind = static_cast<int>(EnumDivaAb::TowerBuild);

// Asks only for a '[' with a ']' somewhere after it. "Gain [10%]" passes and "] 5 [" does not;
// what stands between the brackets is not checked.
bool HasPlaceholder(const std::string& text) {
    const size_t open = text.find('[');
    return open != std::string::npos && text.find(']', open) != std::string::npos;
}

}  // namespace

const std::string& DivaBook::NameOf(int divaID) const {
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call.
    static const std::string kNone;
    if (divaID < 0 || static_cast<size_t>(divaID) >= DivaNames.size()) return kNone;
    return DivaNames[static_cast<size_t>(divaID)];
}

DivaBook DivaBook::Load() {
    const auto document = engine::Assets::LoadJson(kAsset);
    const engine::FieldReader root(*document, engine::Assets::FileLabel(kAsset));
    root.ExpectKeys({"about", "DivaNames", "DivaAbDetail"});
    DivaBook book;

    const engine::FieldReader names = root.Field("DivaNames");
    // The lower bound gives every picture index a name; extra names are allowed up to kMaxNames.
    if (names.Size() < static_cast<size_t>(diva_rules::kPictureCount) || names.Size() > kMaxNames) {
        names.Fail(std::string("needs a name for each of the ")
                       .append(std::to_string(diva_rules::kPictureCount))
                       .append(" pictures (at most ")
                       .append(std::to_string(kMaxNames))
                       .append("), has ")
                       .append(std::to_string(names.Size())));
    }
    for (const engine::FieldReader& name : names.AsArray()) {
        std::string text = name.AsString();
        // size() counts bytes, so a letter outside ASCII uses more than one of the 40.
        if (text.empty() || text.size() > kMaxNameLength) {
            name.Fail(std::string("a name has 1 to ")
                          .append(std::to_string(kMaxNameLength))
                          .append(" characters"));
        }
        book.DivaNames.push_back(std::move(text));
    }

    for (const engine::FieldReader& entry : root.Array("DivaAbDetail")) {
        entry.ExpectKeys({"AbType", "isPercent", "AbilityDetail"});
        DivaAbility line;
        // Read as a plain int so that the range can be checked before the cast to the enum.
        const int kind = entry.Int("AbType");
        if (kind < 0 || kind > kLastKind) {
            entry.Field("AbType").Fail(
                std::string("kind ").append(std::to_string(kind)).append(" is not 0 to 10"));
        }
        line.AbType = static_cast<EnumDivaAb>(kind);
        line.isPercent = entry.Bool("isPercent");
        line.AbilityDetail = entry.String("AbilityDetail");
        if (line.AbilityDetail.size() > kMaxTemplateLength || !HasPlaceholder(line.AbilityDetail)) {
            entry.Field("AbilityDetail")
                .Fail(std::string("a sentence of at most ")
                          .append(std::to_string(kMaxTemplateLength))
                          .append(" characters with a [value] placeholder"));
        }
        book.DivaAbDetail.push_back(std::move(line));
    }
    return book;
}

const DivaBook& DivaBook::Shipped() {
    // Kept behind a pointer so the book can be dropped. After the registered callback has reset
    // it, the next call loads and registers again, and references handed out earlier are no longer
    // valid.
    static std::unique_ptr<DivaBook> shipped;
    if (!shipped) {
        shipped = std::make_unique<DivaBook>(Load());
        engine::StaticState::Register("DivaBook", [] { shipped.reset(); });
    }
    return *shipped;
}
