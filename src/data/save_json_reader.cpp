/*
 * Turns parsed JSON nodes into plain C++ values and reports a value that does not fit together
 * with the path of its field. The node getters answer false and leave their output alone when the
 * kind or range is wrong; the ReadValue overloads turn that false into a Fail, which throws
 * SaveFormatError. Fail builds its path from path_, which is pushed before a child is read and
 * popped after it. Nodes only point into the document made by Parse, so that document has to
 * outlive them.
 */
#include "data/save_json_reader.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/services/services.h"

using nlohmann::json;

bool SaveJsonNode::IsNull() const {
    return node_->is_null();
}
bool SaveJsonNode::IsObject() const {
    return node_->is_object();
}
bool SaveJsonNode::IsArray() const {
    return node_->is_array();
}

// A missing key gives a node with a null pointer, which is not the same as a stored JSON null: the
// first makes the reader skip the field, the second is passed on to ReadValue.
SaveJsonNode SaveJsonNode::Find(const char* key) const {
    const auto found = node_->find(key);
    return SaveJsonNode(found == node_->end() ? nullptr : &*found);
}

std::size_t SaveJsonNode::Size() const {
    return node_->size();
}

// The index is not checked here, so callers have to keep it below Size().
SaveJsonNode SaveJsonNode::Element(std::size_t index) const {
    return SaveJsonNode(&(*node_)[index]);
}

const char* SaveJsonNode::KindName() const {
    return node_->type_name();
}

bool SaveJsonNode::GetInt(int& out) const {
    constexpr auto kMin = std::numeric_limits<int>::min();
    constexpr auto kMax = std::numeric_limits<int>::max();
    if (node_->is_number_integer()) {
        // Unsigned values above the signed range fail the same test through the conversion.
        if (node_->is_number_unsigned()) {
            // The parser stores whole numbers without a minus sign as unsigned, so 5 is read here
            // and -5 by the signed branch below.
            const auto value = node_->get<json::number_unsigned_t>();
            if (value > static_cast<json::number_unsigned_t>(kMax)) return false;
            out = static_cast<int>(value);
            return true;
        }
        const auto value = node_->get<json::number_integer_t>();
        if (value < kMin || value > kMax) return false;
        out = static_cast<int>(value);
        return true;
    }
    if (node_->is_number_float()) {
        // A whole number written with a fraction part ("3.0") is still that number.
        const double value = node_->get<double>();
        // 3.5 fails the first test; 1e10 is whole but fails the range test. The range has to be
        // tested before the cast, which is undefined for a value that int cannot hold.
        if (value != std::trunc(value) || value < kMin || value > kMax) return false;
        out = static_cast<int>(value);
        return true;
    }
    return false;
}

bool SaveJsonNode::GetDouble(double& out) const {
    if (node_->is_number()) {
        out = node_->get<double>();
        return true;
    }
    if (node_->is_string()) {
        // These are the exact texts that SaveJsonWriter stores for values JSON cannot express. Any
        // other string is refused, even one that looks like a number, such as "1.5".
        const auto& text = node_->get_ref<const std::string&>();
        if (text == "NaN") {
            out = std::numeric_limits<double>::quiet_NaN();
        } else if (text == "Infinity") {
            out = std::numeric_limits<double>::infinity();
        } else if (text == "-Infinity") {
            out = -std::numeric_limits<double>::infinity();
        } else {
            return false;
        }
        return true;
    }
    return false;
}

bool SaveJsonNode::GetBool(bool& out) const {
    if (!node_->is_boolean()) return false;
    out = node_->get<bool>();
    return true;
}

bool SaveJsonNode::GetString(std::string& out) const {
    if (!node_->is_string()) return false;
    out = node_->get_ref<const std::string&>();
    return true;
}

std::shared_ptr<const json> SaveJsonReader::Parse(std::string_view text) {
    try {
        return std::make_shared<const json>(json::parse(text));
    } catch (const json::exception& error) {
        // SavedRecordStore::Load catches only SaveFormatError, so without this translation broken
        // text would escape it instead of being set aside.
        throw SaveFormatError(std::string("the text is not JSON: ") + error.what());
    }
}

void SaveJsonReader::Fail(const SaveJsonNode& node, const char* expected) const {
    std::string path;
    for (const PathPart& part : path_) {
        // A key gets a dot unless it opens the path, while an index is attached directly:
        // LevelDatas, 2, isLocked become LevelDatas[2].isLocked.
        if (part.key) {
            if (!path.empty()) path += '.';
            path += part.key;
        } else {
            path += '[' + std::to_string(part.index) + ']';
        }
    }
    const std::string problem = std::string("expected ") + expected + ", got " + node.KindName();
    if (path.empty()) throw SaveFormatError(problem);
    throw SaveFormatError("field '" + path + "': " + problem);
}

void SaveJsonReader::ReadValue(const SaveJsonNode& node, int& out) const {
    if (!node.GetInt(out)) Fail(node, "a whole number in the int range");
}

void SaveJsonReader::ReadValue(const SaveJsonNode& node, double& out) const {
    if (!node.GetDouble(out)) Fail(node, "a number");
}

void SaveJsonReader::ReadValue(const SaveJsonNode& node, float& out) const {
    double value = 0;
    if (!node.GetDouble(value)) Fail(node, "a number");
    // Narrowed from a double, the same route AppendFloat tests when it chooses how many digits to
    // write.
    out = static_cast<float>(value);
}

void SaveJsonReader::ReadValue(const SaveJsonNode& node, bool& out) const {
    if (!node.GetBool(out)) Fail(node, "a bool");
}

void SaveJsonReader::ReadValue(const SaveJsonNode& node, std::string& out) const {
    // Null is accepted for a string, whereas the number, bool and date-time overloads fail on it.
    if (node.IsNull()) {
        out.clear();
        return;
    }
    if (!node.GetString(out)) Fail(node, "a string");
}

void SaveJsonReader::ReadValue(const SaveJsonNode& node, engine::DateTime& out) const {
    std::string text;
    if (!node.GetString(text)) Fail(node, "a date-time text");
    const std::optional<engine::DateTime> parsed = engine::DateTime::Parse(text);
    if (!parsed) Fail(node, "a date-time text of the form yyyy-MM-ddTHH:mm:ss");
    // Set before the conversion, so the value as written is already in place if ToLocal throws.
    out = *parsed;
    if (parsed->Kind() != engine::DateTimeKind::Local) return;
    try {
        out = engine::Services::Clock().ToLocal(*parsed);
    } catch (const std::out_of_range&) {
        // Moving the first or last day of the calendar to another zone can leave the calendar;
        // the instant is then kept in the zone it was written in.
    }
}

void SaveJsonReader::ReadValue(const SaveJsonNode& node, std::vector<bool>& out) {
    out.clear();
    if (node.IsNull()) return;
    if (!node.IsArray()) Fail(node, "a list");
    out.resize(node.Size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        path_.push_back({nullptr, i});
        // Elements of vector<bool> are proxies that cannot bind to a bool reference, so each one
        // is read into a local first.
        bool element = false;
        ReadValue(node.Element(i), element);
        out[i] = element;
        path_.pop_back();
    }
}
