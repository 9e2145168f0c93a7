#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/services/json_util.h"

namespace engine {

// Design data by name: "DB/TowerDB" is <content folder>/DB/TowerDB.json. Each file is read and
// parsed once and then served from the cache; every failure is an AssetError naming the file.
class Assets {
  public:
    // SetContentDir() if set, else the environment variable NG_CONTENT_DIR, else the folder the
    // build was configured with.
    static std::filesystem::path ContentDir();
    // For tests; an empty path goes back to the environment/build default. Clears the cache.
    static void SetContentDir(const std::filesystem::path& folder);

    // "DB/TowerDB" -> "DB/TowerDB.json". Names are relative paths inside the content folder:
    // empty names, absolute paths, backslashes, "." or ".." parts are refused (AssetError).
    static std::string FileLabel(std::string_view name);
    static std::filesystem::path PathOf(std::string_view name);
    static bool Exists(std::string_view name);

    // The same object for the same name until ClearCache().
    static std::shared_ptr<const nlohmann::json> LoadJson(std::string_view name);

    // Builds a T once per name with `T::FromJson(const FieldReader&)`, which validates the
    // fields it reads; cached like the JSON itself.
    template <typename T>
    static std::shared_ptr<const T> Load(std::string_view name) {
        return std::static_pointer_cast<const T>(
            LoadBuilt(name, std::type_index(typeid(T)),
                      [](const FieldReader& root) -> std::shared_ptr<const void> {
                          return std::make_shared<const T>(T::FromJson(root));
                      }));
    }

    static void ClearCache();
    // Cache and content folder override.
    static void Reset();

  private:
    using Builder = std::function<std::shared_ptr<const void>(const FieldReader&)>;
    static std::shared_ptr<const void> LoadBuilt(std::string_view name, std::type_index type,
                                                 const Builder& build);
};

}  // namespace engine
