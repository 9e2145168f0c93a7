#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/saved_record.h"
#include "engine/services/date_time.h"

// Stored text that cannot be read as the record it should be: not JSON, not an object, or a
// field of the wrong kind. The message names the field, e.g.
// "field 'AllChapRewardData[3].LevelDatas[2].isLocked': expected a bool, got string".
class SaveFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One node of parsed stored text. Kept opaque so that the record templates below need only the
// forward declarations of the JSON library.
class SaveJsonNode {
  public:
    explicit SaveJsonNode(const nlohmann::json* node) : node_(node) {}

    explicit operator bool() const { return node_ != nullptr; }
    bool IsNull() const;
    bool IsObject() const;
    bool IsArray() const;
    // The member `key` of an object; empty when there is none.
    SaveJsonNode Find(const char* key) const;
    std::size_t Size() const;
    SaveJsonNode Element(std::size_t index) const;
    // The JSON kind, for messages ("string", "number", ...).
    const char* KindName() const;

    // False when the node holds another kind of value.
    bool GetInt(int& out) const;
    bool GetDouble(double& out) const;
    bool GetBool(bool& out) const;
    bool GetString(std::string& out) const;

  private:
    const nlohmann::json* node_;
};

// Reads the stored text of a saved record. Every record, top-level or nested, starts from its
// defaults; each key sets the field of the same name, keys that match no field are ignored and
// fields without a key keep their defaults. A null list or string leaves the field without a
// value (a nullable list empty, any other list or string empty), a null record inside another
// keeps its defaults; the stored text itself must be an object. A date-time written with an
// offset comes back as a local date-time of the device's zone, with the offset that zone has
// at that date (a summer date read in winter keeps its summer offset and its wall time).
// Anything else that does not fit its field throws SaveFormatError.
class SaveJsonReader {
  public:
    template <SavedRecord Record>
    static Record Read(std::string_view text) {
        const std::shared_ptr<const nlohmann::json> document = Parse(text);
        Record record;
        SaveJsonReader reader(SaveJsonNode(document.get()));
        // A stored null is no record at all; inside a record it only means "the defaults".
        if (!reader.current_.IsObject()) reader.Fail(reader.current_, "an object");
        reader.ReadValue(reader.current_, record);
        return record;
    }

    // One field of the record being read (called by the records' Fields lists).
    template <class T>
    void operator()(const char* key, T& field) {
        const SaveJsonNode child = current_.Find(key);
        if (!child) return;
        path_.push_back({key, 0});
        ReadValue(child, field);
        path_.pop_back();
    }

  private:
    struct PathPart {
        const char* key;  // null for a list element
        std::size_t index;
    };

    explicit SaveJsonReader(SaveJsonNode root) : current_(root) {}

    static std::shared_ptr<const nlohmann::json> Parse(std::string_view text);

    [[noreturn]] void Fail(const SaveJsonNode& node, const char* expected) const;

    void ReadValue(const SaveJsonNode& node, int& out) const;
    void ReadValue(const SaveJsonNode& node, double& out) const;
    void ReadValue(const SaveJsonNode& node, float& out) const;
    void ReadValue(const SaveJsonNode& node, bool& out) const;
    void ReadValue(const SaveJsonNode& node, std::string& out) const;
    void ReadValue(const SaveJsonNode& node, engine::DateTime& out) const;
    void ReadValue(const SaveJsonNode& node, std::vector<bool>& out);

    template <class E>
    requires std::is_enum_v<E>
    void ReadValue(const SaveJsonNode& node, E& out) const {
        int raw = 0;
        ReadValue(node, raw);
        out = static_cast<E>(raw);
    }

    template <class T>
    void ReadValue(const SaveJsonNode& node, std::vector<T>& out) {
        out.clear();
        if (node.IsNull()) return;
        if (!node.IsArray()) Fail(node, "a list");
        out.resize(node.Size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            path_.push_back({nullptr, i});
            ReadValue(node.Element(i), out[i]);
            path_.pop_back();
        }
    }

    template <class T>
    void ReadValue(const SaveJsonNode& node, std::optional<std::vector<T>>& out) {
        if (node.IsNull()) {
            out.reset();
            return;
        }
        out.emplace();
        ReadValue(node, *out);
    }

    template <SavedRecord Record>
    void ReadValue(const SaveJsonNode& node, Record& out) {
        if (node.IsNull()) {
            out = Record{};
            return;
        }
        if (!node.IsObject()) Fail(node, "an object");
        const SaveJsonNode outer = current_;
        current_ = node;
        out.Fields(*this);
        current_ = outer;
    }

    SaveJsonNode current_;
    std::vector<PathPart> path_;
};
