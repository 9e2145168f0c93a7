#pragma once

#include <cstddef>
#include <exception>
#include <initializer_list>
#include <iterator>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A design-data file that cannot be used: missing, not JSON, or a field of the wrong shape. The
// message always starts with the file (relative to the content folder) and, for a field, names
// it: "DB/TowerDB.json: field 'towers[3].cost': expected a number, got string".
class AssetError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The JSON library's message without its "[json.exception.parse_error.101] " tag; line and
// column stay.
std::string JsonErrorText(const std::exception& error);

template <typename E>
struct EnumName {
    std::string_view name;
    E value;
};

// Typed reads over one JSON node that know where they are, so every complaint names the file
// and the field. Required reads fail on a missing or null field; optional reads take the
// fallback for a missing or null field but still fail on a present value of the wrong type
// (a typo in a design file should never pass as "use the default").
class FieldReader {
  public:
    // `file` is the label used in messages; the node must outlive the reader.
    FieldReader(const nlohmann::json& node, std::string file);

    const nlohmann::json& Node() const { return *node_; }
    const std::string& File() const { return file_; }
    // "towers[3].cost"; empty for the document itself.
    const std::string& Path() const { return path_; }

    // --- Navigation.
    bool Has(std::string_view key) const;  // present and not null
    FieldReader Field(std::string_view key) const;
    std::optional<FieldReader> OptionalField(std::string_view key) const;
    FieldReader Element(std::size_t index) const;
    // Dotted path with indices, e.g. "levels[2].stats.cost".
    FieldReader At(std::string_view path) const;
    std::size_t Size() const;  // of an array

    // --- This node's own value.
    int AsInt() const;  // whole numbers only (2.0 is fine, 2.5 is not), 32-bit range
    float AsFloat() const;
    double AsDouble() const;
    bool AsBool() const;
    std::string AsString() const;
    std::vector<FieldReader> AsArray() const;
    void ExpectObject() const;
    // An object whose every key is one of `keys`; any other key fails as "unknown field".
    void ExpectKeys(std::initializer_list<std::string_view> keys) const;
    template <typename Names>
    auto AsEnum(const Names& names) const -> decltype(std::begin(names)->value);

    // --- Fields of this object.
    int Int(std::string_view key) const { return Field(key).AsInt(); }
    int Int(std::string_view key, int fallback) const;
    float Float(std::string_view key) const { return Field(key).AsFloat(); }
    float Float(std::string_view key, float fallback) const;
    double Double(std::string_view key) const { return Field(key).AsDouble(); }
    double Double(std::string_view key, double fallback) const;
    bool Bool(std::string_view key) const { return Field(key).AsBool(); }
    bool Bool(std::string_view key, bool fallback) const;
    std::string String(std::string_view key) const { return Field(key).AsString(); }
    std::string String(std::string_view key, std::string_view fallback) const;
    FieldReader Object(std::string_view key) const;
    std::vector<FieldReader> Array(std::string_view key) const { return Field(key).AsArray(); }
    // Empty when absent or null.
    std::vector<FieldReader> OptionalArray(std::string_view key) const;
    std::vector<int> IntList(std::string_view key) const;
    std::vector<float> FloatList(std::string_view key) const;
    std::vector<std::string> StringList(std::string_view key) const;
    // The value is the member's name, e.g. "type": "Fire" with {{"Fire", Type::Fire}, ...}.
    template <typename Names>
    auto Enum(std::string_view key, const Names& names) const
        -> decltype(std::begin(names)->value) {
        return Field(key).AsEnum(names);
    }
    template <typename Names, typename E>
    E Enum(std::string_view key, const Names& names, E fallback) const {
        const std::optional<FieldReader> field = OptionalField(key);
        return field ? field->AsEnum(names) : fallback;
    }

    // Throws AssetError: "<file>: field '<path>': <problem>" ("<file>: <problem>" at the root).
    [[noreturn]] void Fail(std::string_view problem) const;

  private:
    FieldReader(const nlohmann::json& node, std::string file, std::string path);
    std::string AsName() const;
    [[noreturn]] void FailUnknownName(const std::string& got,
                                      const std::vector<std::string_view>& names) const;

    const nlohmann::json* node_;
    std::string file_;
    std::string path_;
};

template <typename Names>
auto FieldReader::AsEnum(const Names& names) const -> decltype(std::begin(names)->value) {
    const std::string name = AsName();
    std::vector<std::string_view> known;
    for (const auto& entry : names) {
        if (entry.name == name) return entry.value;
        known.push_back(entry.name);
    }
    FailUnknownName(name, known);
}

}  // namespace engine
