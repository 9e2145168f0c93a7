/*
 * Turns asset names into parsed JSON or built objects, reading each file from disk at most once
 * between cache clears. A name is checked and given its extension, joined to the current content
 * folder, and the resulting full path is the key into two maps held in one process-wide state.
 * Building an object goes through the JSON cache first, so several types built from one file share
 * a single parse. Entries are stored only after reading, parsing and building succeed, so a failed
 * load is tried again on the next call.
 */
#include "engine/services/assets.h"
#include "engine/content_dir.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <utility>

namespace engine {
namespace {

#ifdef NG_CONTENT_DIR
constexpr const char* kBuiltContentDir = NG_CONTENT_DIR;
#else
constexpr const char* kBuiltContentDir = "content";
#endif

constexpr std::string_view kExtension = ".json";

struct AssetState {
    std::filesystem::path contentOverride;
    // Keyed by full path, so a changed content folder never serves a stale file.
    std::map<std::string, std::shared_ptr<const nlohmann::json>> json;
    // The type is part of the key because the value is an untyped pointer: the caller casts it
    // back to the type it asked for, and one file may be built as several types.
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<const void>> built;
};

AssetState& State() {
    static AssetState state;
    return state;
}

[[noreturn]] void RefuseName(std::string_view name, std::string_view why) {
    throw AssetError("asset name '" + std::string(name) + "' refused: " + std::string(why));
}

void CheckName(std::string_view name) {
    if (name.empty()) RefuseName(name, "the name is empty");
    if (name.find('\\') != std::string_view::npos) {
        RefuseName(name, "backslashes are not allowed, use '/'");
    }
    if (name.front() == '/') RefuseName(name, "absolute paths are not allowed");
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20) RefuseName(name, "control characters");
    }
    std::size_t start = 0;
    // `<=` rather than `<` lets a trailing slash be seen: for "DB/" the second round starts at 3,
    // equal to the size, yields an empty part and is refused.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part == "..") RefuseName(name, "'..' would leave the content folder");
        if (part == "." || part.empty()) RefuseName(name, "empty or '.' path parts");
        start = end + 1;
    }
}

std::string ReadFile(const std::filesystem::path& path, const std::string& label) {
    std::error_code error;
    // The error_code overload returns false instead of throwing, so a missing file, a directory
    // and a failed lookup all end in the same AssetError.
    if (!std::filesystem::is_regular_file(path, error)) {
        throw AssetError(label + ": file not found in the content folder " +
                         Assets::ContentDir().string());
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a file that exists but could not be opened. An empty file passes as an empty string,
    // which Parse then rejects.
    if (!in.good() && !in.eof()) throw AssetError(label + ": cannot read the file");
    return text.str();
}

std::shared_ptr<const nlohmann::json> Parse(const std::string& text, const std::string& label) {
    try {
        return std::make_shared<const nlohmann::json>(nlohmann::json::parse(text));
    } catch (const nlohmann::json::exception& error) {
        // Also a number beyond the double range ("1e400"), which the library reports as
        // out_of_range rather than as a parse error.
        throw AssetError(label + ": " + JsonErrorText(error));
    }
}

}  // namespace

std::filesystem::path Assets::ContentDir() {
    const AssetState& state = State();
    if (!state.contentOverride.empty()) return state.contentOverride;
    // An environment variable that is set but empty counts as unset.
    if (const char* env = std::getenv("NG_CONTENT_DIR"); env && *env) return env;
    return kBuiltContentDir;
}

void Assets::SetContentDir(const std::filesystem::path& folder) {
    State().contentOverride = folder;
    ClearCache();
}

std::string Assets::FileLabel(std::string_view name) {
    CheckName(name);
    std::string label(name);
    // "DB/TowerDB" and "DB/TowerDB.json" give the same label, and so share one cache entry.
    if (!label.ends_with(kExtension)) label += kExtension;
    return label;
}

std::filesystem::path Assets::PathOf(std::string_view name) {
    return ContentDir() / FileLabel(name);
}

bool Assets::Exists(std::string_view name) {
    std::error_code error;
    return std::filesystem::is_regular_file(PathOf(name), error);
}

std::shared_ptr<const nlohmann::json> Assets::LoadJson(std::string_view name) {
    const std::string label = FileLabel(name);
    const std::filesystem::path path = ContentDir() / label;
    auto& cache = State().json;
    // A hit returns without touching the disk, so edits to the file show only after ClearCache().
    if (const auto found = cache.find(path.string()); found != cache.end()) return found->second;
    std::shared_ptr<const nlohmann::json> parsed = Parse(ReadFile(path, label), label);
    cache.emplace(path.string(), parsed);
    return parsed;
}

std::shared_ptr<const void> Assets::LoadBuilt(std::string_view name, std::type_index type,
                                              const Builder& build) {
    const std::string label = FileLabel(name);
    auto key = std::make_pair((ContentDir() / label).string(), type);
    auto& cache = State().built;
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    // Held in a local so the document outlives the reader that is built on it.
    const std::shared_ptr<const nlohmann::json> json = LoadJson(name);
    std::shared_ptr<const void> built = build(FieldReader(*json, label));
    cache.emplace(std::move(key), built);
    return built;
}

void Assets::ClearCache() {
    // Only the cache's references are dropped; objects callers still hold stay valid.
    State().json.clear();
    State().built.clear();
}

void Assets::Reset() {
    State().contentOverride.clear();
    ClearCache();
}

}  // namespace engine
