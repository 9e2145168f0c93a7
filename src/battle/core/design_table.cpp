/*
 * Keeps the JSON, asset and template store headers out of the design table templates, which reach
 * those services through these two functions.
 */
#include "battle/core/design_table.h"

#include <nlohmann/json.hpp>

#include "engine/core/template_store.h"
#include "engine/services/assets.h"
#include "engine/services/json_util.h"

bool ReadTableAsset(std::string_view assetName,
                    const std::function<void(const engine::FieldReader&)>& load) {
    if (!engine::Assets::Exists(assetName)) return false;
    // Shared ownership keeps the parsed document alive until `load` has returned.
    std::shared_ptr<const nlohmann::json> document = engine::Assets::LoadJson(assetName);
    engine::FieldReader root(*document, engine::Assets::FileLabel(assetName));
    root.ExpectObject();
    load(root);
    return true;
}

engine::Object* ResolveTemplateReference(const std::string& text) {
    return engine::TemplateStore::Global().ResolveExternal(text);
}
