#include "data/save_json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// to_chars writes the exponent as "e+15"; the stored form uses a capital E, and is the same
// whatever the process locale says about decimal points.
void AppendGeneral(std::string& out, const char* first, const char* last) {
    bool needsPoint = true;
    for (const char* c = first; c != last; ++c) {
        if (*c == 'e') {
            out += 'E';
            needsPoint = false;
            continue;
        }
        if (*c == '.') needsPoint = false;
        out += *c;
    }
    if (needsPoint) out += ".0";
}

// JSON has no words for these; the text form keeps the field readable and reads back.
bool AppendNonFinite(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "\"NaN\"";
        return true;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        return true;
    }
    return false;
}

double ParseDouble(const char* first, const char* last) {
    double value = 0;
    std::from_chars(first, last, value);
    return value;
}

// Length of the well-formed UTF-8 sequence at `text[i]`, or 0 when it is not one.
size_t Utf8SequenceLength(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

void AppendEscapedControl(std::string& out, unsigned char c) {
    switch (c) {
        case '\b':
            out += "\\b";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\r':
            out += "\\r";
            return;
        default:
            break;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u00";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}

}  // namespace

void SaveJsonWriter::AppendDouble(std::string& out, double value) {
    if (AppendNonFinite(out, value)) return;
    char buffer[40];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (ParseDouble(buffer, result.ptr) != value) {
        result =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    }
    AppendGeneral(out, buffer, result.ptr);
}

void SaveJsonWriter::AppendFloat(std::string& out, float value) {
    if (AppendNonFinite(out, value)) return;
    char buffer[40];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    // The check reads the text the way the reader does (as a double, then narrowed), so the
    // shorter form is only taken when it is sure to come back as this very float.
    if (static_cast<float>(ParseDouble(buffer, result.ptr)) != value) {
        result =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
    }
    AppendGeneral(out, buffer, result.ptr);
}

void SaveJsonWriter::AppendString(std::string& out, std::string_view value) {
    out += '"';
    size_t i = 0;
    while (i < value.size()) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            AppendEscapedControl(out, c);
            ++i;
        } else if (const size_t length = Utf8SequenceLength(value, i); length > 0) {
            out.append(value.data() + i, length);
            i += length;
        } else {
            // A byte that is not UTF-8 would make the whole profile unreadable to every JSON
            // reader, so it is saved as the replacement character instead.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    out += '"';
}

std::string SaveJsonWriter::FormatDouble(double value) {
    std::string out;
    AppendDouble(out, value);
    return out;
}

std::string SaveJsonWriter::FormatFloat(float value) {
    std::string out;
    AppendFloat(out, value);
    return out;
}

std::string SaveJsonWriter::FormatString(std::string_view value) {
    std::string out;
    AppendString(out, value);
    return out;
}

std::string SaveJsonWriter::FormatDateTime(const engine::DateTime& value) {
    std::string out;
    AppendString(out, value.Format({engine::FractionStyle::Trimmed, true}));
    return out;
}

void SaveJsonWriter::WriteValue(int value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, result.ptr);
}

void SaveJsonWriter::WriteValue(bool value) {
    out_ += value ? "true" : "false";
}

void SaveJsonWriter::WriteValue(double value) {
    AppendDouble(out_, value);
}

void SaveJsonWriter::WriteValue(float value) {
    AppendFloat(out_, value);
}

void SaveJsonWriter::WriteValue(const std::string& value) {
    AppendString(out_, value);
}

void SaveJsonWriter::WriteValue(const engine::DateTime& value) {
    out_ += '"';
    out_ += value.Format({engine::FractionStyle::Trimmed, true});
    out_ += '"';
}

void SaveJsonWriter::WriteValue(const std::vector<bool>& list) {
    Open('[');
    for (const bool element : list) {
        Separator();
        WriteValue(element);
    }
    Close(']');
}
