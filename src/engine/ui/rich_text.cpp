/*
 * Splits tagged text into single-colour runs or strips it to plain text, and reads colours given
 * by name or in hex. WalkRichText does the scanning for both: at a '<' it asks ReadTag what stands
 * there, keeps the open colours on a stack, and hands the plain stretches between tags to a
 * callback with the colour in force. ParseRichText gathers those stretches through RunBuilder,
 * while StripRichText joins them and ignores the colour. No state outlives a call.
 */
#include "engine/ui/rich_text.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine::ui {

namespace {

struct NamedColor {
    std::string_view name;
    uint32_t rgb;
};

// Names must be lower case, because ParseColor lowers its input before comparing them.
constexpr std::array<NamedColor, 23> kNamedColors = {{
    {"aqua", 0x00ffff},    {"black", 0x000000},    {"blue", 0x0000ff},      {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff},   {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
    {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xffa500},  {"purple", 0x800080},   {"red", 0xff0000},       {"silver", 0xc0c0c0},
    {"teal", 0x008080},    {"white", 0xffffff},    {"yellow", 0xffff00},
}};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHexColor(std::string_view hex, Color& color) {
    const size_t n = hex.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    const bool shortForm = n <= 4;
    const size_t channels = shortForm ? n : n / 2;
    // Alpha starts at 1, so the forms without an alpha channel come out opaque.
    std::array<float, 4> value{0.0f, 0.0f, 0.0f, 1.0f};
    for (size_t i = 0; i < channels; ++i) {
        // In the short form both digits come from the same character, which doubles it: "f80"
        // reads as ff, 88, 00, or 255, 136, 0.
        int high = HexDigit(hex[shortForm ? i : 2 * i]);
        int low = HexDigit(hex[shortForm ? i : 2 * i + 1]);
        if (high < 0 || low < 0) return false;
        value[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    // Written only once every digit has been read, so a failed parse leaves the caller's colour as
    // it was.
    color = Color(value[0], value[1], value[2], value[3]);
    return true;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Removes one pair of matching quotes; text with mismatched ends comes back whole. The size check
// keeps a lone quote from counting as both ends.
std::string_view Unquote(std::string_view text) {
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front()) {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

enum class TagKind { ColorOpen, ColorClose, Style, None };

struct Tag {
    TagKind kind = TagKind::None;
    Color color{1.0f};
    size_t length = 0;  // including the angle brackets
};

bool IsStyleTag(const std::string& body) {
    return body == "b" || body == "/b" || body == "i" || body == "/i" || body == "/size" ||
           body.rfind("size=", 0) == 0;
}

// Reads the tag starting at text[at] == '<'.
Tag ReadTag(std::string_view text, size_t at) {
    Tag tag;
    size_t close = text.find('>', at + 1);
    // Without a '>' the kind stays None, so the walk keeps the '<' as text.
    if (close == std::string_view::npos) return tag;
    std::string_view rawBody = text.substr(at + 1, close - at - 1);
    std::string body = Lower(rawBody);
    tag.length = close - at + 1;
    if (body.rfind("color=", 0) == 0) {
        // Lowering keeps the length, so offset 6, just past "color=", fits the raw body too. An
        // unreadable colour leaves the kind at None and the tag stays in the text.
        if (ParseColor(Unquote(rawBody.substr(6)), tag.color)) tag.kind = TagKind::ColorOpen;
    } else if (body == "/color") {
        tag.kind = TagKind::ColorClose;
    } else if (IsStyleTag(body)) {
        tag.kind = TagKind::Style;
    }
    return tag;
}

class RunBuilder {
  public:
    explicit RunBuilder(std::vector<TextRun>& runs) : runs_(runs) {}

    void Append(std::string_view text, const Color& color) {
        if (text.empty()) return;
        // Neighbouring stretches of equal colour join, so "a<b>b</b>c" gives the single run "abc"
        // although the walk delivers three pieces.
        if (runs_.empty() || runs_.back().color != color) runs_.push_back({std::string(), color});
        runs_.back().text.append(text);
    }

  private:
    std::vector<TextRun>& runs_;
};

// Text from plainStart up to at has been scanned but not yet handed over. For
// "a<color=red>b</color>c" the callback gets "a" in the base colour, "b" in red and "c" in the
// base colour. The callback may also get empty stretches, for instance between two adjacent tags.
template <class OnText>
void WalkRichText(std::string_view text, const Color& baseColor, OnText&& onText) {
    std::vector<Color> stack;
    auto current = [&] {
        if (stack.empty()) return baseColor;
        Color color = stack.back();
        // The stack holds colours as written and the base alpha is applied only here, so nested
        // tags do not multiply each other's alpha.
        color.a *= baseColor.a;
        return color;
    };
    size_t plainStart = 0;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] != '<') {
            ++at;
            continue;
        }
        Tag tag = ReadTag(text, at);
        bool consumed = tag.kind == TagKind::ColorOpen || tag.kind == TagKind::Style ||
                        (tag.kind == TagKind::ColorClose && !stack.empty());
        if (!consumed) {
            // Steps over the '<' alone, not up to the '>', because a real tag may start in
            // between: in "<<b>" the first '<' stays as text and "<b>" is still recognised.
            ++at;
            continue;
        }
        // Must run before the stack changes, since this stretch belongs to the colour in force
        // ahead of the tag.
        onText(text.substr(plainStart, at - plainStart), current());
        if (tag.kind == TagKind::ColorOpen) stack.push_back(tag.color);
        if (tag.kind == TagKind::ColorClose) stack.pop_back();
        at += tag.length;
        plainStart = at;
    }
    // Hands over the tail; a colour tag left open colours everything to the end.
    onText(text.substr(plainStart), current());
}

}  // namespace

bool ParseColor(std::string_view text, Color& color) {
    if (text.empty()) return false;
    if (text.front() == '#') return ParseHexColor(text.substr(1), color);
    std::string name = Lower(text);
    for (const NamedColor& named : kNamedColors) {
        if (named.name != name) continue;
        color = Color(static_cast<float>((named.rgb >> 16) & 0xff) / 255.0f,
                      static_cast<float>((named.rgb >> 8) & 0xff) / 255.0f,
                      static_cast<float>(named.rgb & 0xff) / 255.0f, 1.0f);
        return true;
    }
    return false;
}

std::vector<TextRun> ParseRichText(std::string_view text, const Color& baseColor) {
    std::vector<TextRun> runs;
    RunBuilder builder(runs);
    WalkRichText(text, baseColor,
                 [&](std::string_view part, const Color& color) { builder.Append(part, color); });
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string plain;
    WalkRichText(text, Color(1.0f),
                 [&](std::string_view part, const Color&) { plain.append(part); });
    return plain;
}

}  // namespace engine::ui
