/*
 * Reads typed values out of a parsed JSON tree while tracking the path to each node, so a failure
 * can name its place. OptionalField and Element make the readers for children, extending the path
 * as they go; Field, At, AsArray and the keyed reads are built on those two. Wrong data ends in
 * Fail, which throws AssetError, while a malformed path string given to At throws
 * std::invalid_argument.
 */
#include "engine/services/json_util.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

std::string Got(const nlohmann::json& node) {
    return node.type_name();
}

std::string NumberText(double value) {
    nlohmann::json number = value;
    return number.dump();
}

}  // namespace

std::string JsonErrorText(const std::exception& error) {
    std::string reason = error.what();
    // rfind with position 0 only tests the start of the text, so a message from any other
    // exception is left whole, even if it has "] " in it.
    if (const std::size_t tag = reason.find("] ");
        reason.rfind("[json.exception", 0) == 0 && tag != std::string::npos) {
        reason.erase(0, tag + 2);
    }
    return reason;
}

FieldReader::FieldReader(const nlohmann::json& node, std::string file)
    : FieldReader(node, std::move(file), std::string()) {}

FieldReader::FieldReader(const nlohmann::json& node, std::string file, std::string path)
    : node_(&node), file_(std::move(file)), path_(std::move(path)) {}

void FieldReader::Fail(std::string_view problem) const {
    std::string message = file_ + ": ";
    if (!path_.empty()) message += "field '" + path_ + "': ";
    message += problem;
    throw AssetError(message);
}

void FieldReader::ExpectObject() const {
    if (!node_->is_object()) Fail("expected an object, got " + Got(*node_));
}

void FieldReader::ExpectKeys(std::initializer_list<std::string_view> keys) const {
    // Comes first because items() also walks arrays, with the indices as keys, and a list would
    // then be reported as unknown fields.
    ExpectObject();
    for (const auto& item : node_->items()) {
        if (std::find(keys.begin(), keys.end(), item.key()) == keys.end()) {
            Field(item.key()).Fail("unknown field");
        }
    }
}

// Unlike OptionalField, a node that is not an object gives false here instead of failing.
bool FieldReader::Has(std::string_view key) const {
    if (!node_->is_object()) return false;
    const auto found = node_->find(key);
    return found != node_->end() && !found->is_null();
}

// A null value counts as absent, but asking a node that is not an object for a field always fails.
std::optional<FieldReader> FieldReader::OptionalField(std::string_view key) const {
    ExpectObject();
    const auto found = node_->find(key);
    if (found == node_->end() || found->is_null()) return std::nullopt;
    const std::string childPath = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    return FieldReader(*found, file_, childPath);
}

FieldReader FieldReader::Field(std::string_view key) const {
    std::optional<FieldReader> field = OptionalField(key);
    if (!field) {
        const std::string childPath =
            path_.empty() ? std::string(key) : path_ + "." + std::string(key);
        // There is no child node to point at, so a reader on the parent takes the child's path
        // just to name it. Fail does not return, so the optional dereferenced below is never
        // empty.
        FieldReader(*node_, file_, childPath).Fail("missing required field");
    }
    return *field;
}

std::size_t FieldReader::Size() const {
    if (!node_->is_array()) Fail("expected an array, got " + Got(*node_));
    return node_->size();
}

FieldReader FieldReader::Element(std::size_t index) const {
    const std::size_t size = Size();
    const std::string childPath = path_ + "[" + std::to_string(index) + "]";
    // Checked before the access, since operator[] on a const array does not check its index.
    if (index >= size) {
        FieldReader(*node_, file_, childPath)
            .Fail("index out of range (the array has " + std::to_string(size) + " entries)");
    }
    return FieldReader((*node_)[index], file_, childPath);
}

// Each turn of the loop consumes one key or one index and moves to that child: "levels[2].stats"
// runs Field, Element(2), Field. An empty path returns a reader on this same node.
FieldReader FieldReader::At(std::string_view path) const {
    FieldReader current = *this;
    std::size_t pos = 0;
    while (pos < path.size()) {
        if (path[pos] == '[') {
            const std::size_t close = path.find(']', pos);
            if (close == std::string_view::npos || close == pos + 1) {
                throw std::invalid_argument("malformed field path: " + std::string(path));
            }
            std::size_t index = 0;
            for (std::size_t i = pos + 1; i < close; ++i) {
                if (path[i] < '0' || path[i] > '9') {
                    throw std::invalid_argument("malformed field path: " + std::string(path));
                }
                index = index * 10 + static_cast<std::size_t>(path[i] - '0');
            }
            current = current.Element(index);
            pos = close + 1;
            if (pos < path.size() && path[pos] == '.') ++pos;
            continue;
        }
        const std::size_t end = path.find_first_of(".[", pos);
        const std::string_view key =
            path.substr(pos, end == std::string_view::npos ? path.npos : end - pos);
        // An empty key comes from a leading or doubled dot, as in "a..b"; a single dot after a key
        // or index was skipped already.
        if (key.empty()) throw std::invalid_argument("malformed field path: " + std::string(path));
        current = current.Field(key);
        pos = end == std::string_view::npos ? path.size() : end;
        if (pos < path.size() && path[pos] == '.') ++pos;
    }
    return current;
}

int FieldReader::AsInt() const {
    // The library reports unsigned numbers as integers too, so they are kept out here and read as
    // 64-bit unsigned below. Read as signed, a huge value such as 2^64 - 1 could turn into -1 and
    // pass the range check.
    if (node_->is_number_integer() && !node_->is_number_unsigned()) {
        const auto value = node_->get<std::int64_t>();
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
            return static_cast<int>(value);
        }
        Fail("expected an integer, got " + node_->dump() + " (out of range)");
    }
    if (node_->is_number_unsigned()) {
        const auto value = node_->get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return static_cast<int>(value);
        }
        Fail("expected an integer, got " + node_->dump() + " (out of range)");
    }
    // Numbers written with a point or exponent arrive here: 2.0 gives 2, 2.5 fails, and 1e10 is
    // whole but out of range. The range test has to precede the cast, which is undefined for a
    // value that does not fit.
    if (node_->is_number_float()) {
        const double value = node_->get<double>();
        if (std::trunc(value) != value) Fail("expected an integer, got " + NumberText(value));
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            Fail("expected an integer, got " + NumberText(value) + " (out of range)");
        }
        return static_cast<int>(value);
    }
    Fail("expected an integer, got " + Got(*node_));
}

double FieldReader::AsDouble() const {
    if (!node_->is_number()) Fail("expected a number, got " + Got(*node_));
    return node_->get<double>();
}

float FieldReader::AsFloat() const {
    const double value = AsDouble();
    const float narrowed = static_cast<float>(value);
    // A finite double such as 1e39 becomes infinity as a float, which is what this catches. Lost
    // precision is accepted.
    if (std::isinf(narrowed) && !std::isinf(value)) {
        Fail("expected a number, got " + NumberText(value) + " (out of range for a float)");
    }
    return narrowed;
}

bool FieldReader::AsBool() const {
    if (!node_->is_boolean()) Fail("expected a boolean, got " + Got(*node_));
    return node_->get<bool>();
}

std::string FieldReader::AsString() const {
    if (!node_->is_string()) Fail("expected a string, got " + Got(*node_));
    return node_->get<std::string>();
}

std::string FieldReader::AsName() const {
    if (!node_->is_string()) Fail("expected a name, got " + Got(*node_));
    return node_->get<std::string>();
}

std::vector<FieldReader> FieldReader::AsArray() const {
    const std::size_t size = Size();
    std::vector<FieldReader> elements;
    elements.reserve(size);
    // Goes through Element so that every entry carries its own index in the path.
    for (std::size_t i = 0; i < size; ++i) elements.push_back(Element(i));
    return elements;
}

// Lists the accepted names in the order given: "expected one of 'Fire', 'Ice', got 'Fyre'".
void FieldReader::FailUnknownName(const std::string& got,
                                  const std::vector<std::string_view>& names) const {
    std::string known;
    for (const std::string_view name : names) {
        if (!known.empty()) known += ", ";
        known += '\'';
        known += name;
        known += '\'';
    }
    Fail("expected one of " + known + ", got '" + got + "'");
}

// The fallback is returned as it is; only a value from the file goes through the checks in AsInt.
// The other fallback reads below work the same way.
int FieldReader::Int(std::string_view key, int fallback) const {
    const std::optional<FieldReader> field = OptionalField(key);
    return field ? field->AsInt() : fallback;
}

float FieldReader::Float(std::string_view key, float fallback) const {
    const std::optional<FieldReader> field = OptionalField(key);
    return field ? field->AsFloat() : fallback;
}

double FieldReader::Double(std::string_view key, double fallback) const {
    const std::optional<FieldReader> field = OptionalField(key);
    return field ? field->AsDouble() : fallback;
}

bool FieldReader::Bool(std::string_view key, bool fallback) const {
    const std::optional<FieldReader> field = OptionalField(key);
    return field ? field->AsBool() : fallback;
}

std::string FieldReader::String(std::string_view key, std::string_view fallback) const {
    const std::optional<FieldReader> field = OptionalField(key);
    return field ? field->AsString() : std::string(fallback);
}

// Checks the type at once, so a wrong value is reported under this key and not at a later read
// inside it.
FieldReader FieldReader::Object(std::string_view key) const {
    FieldReader field = Field(key);
    field.ExpectObject();
    return field;
}

// Only absence gives the empty list; a present value that is not an array still fails in AsArray.
std::vector<FieldReader> FieldReader::OptionalArray(std::string_view key) const {
    const std::optional<FieldReader> field = OptionalField(key);
    return field ? field->AsArray() : std::vector<FieldReader>{};
}

// The key is required, though its array may be empty. The first bad entry throws with its index,
// e.g. 'costs[2]', and no partial list is returned. FloatList and StringList follow the same rule.
std::vector<int> FieldReader::IntList(std::string_view key) const {
    std::vector<int> values;
    for (const FieldReader& element : Array(key)) values.push_back(element.AsInt());
    return values;
}

std::vector<float> FieldReader::FloatList(std::string_view key) const {
    std::vector<float> values;
    for (const FieldReader& element : Array(key)) values.push_back(element.AsFloat());
    return values;
}

std::vector<std::string> FieldReader::StringList(std::string_view key) const {
    std::vector<std::string> values;
    for (const FieldReader& element : Array(key)) values.push_back(element.AsString());
    return values;
}

}  // namespace engine
