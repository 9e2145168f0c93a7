/*
 * Steps through UTF-8 text by lead bytes: a byte of the form 10xxxxxx belongs to the character
 * before it, and any other byte starts a new one. Malformed text is not rejected.
 */
#include "engine/ui/utf8.h"

namespace engine::ui {

namespace {
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
}  // namespace

size_t Utf8Length(std::string_view text) {
    size_t count = 0;
    for (char c : text) {
        // The bytes C3 A9 count as one character, since A9 is a continuation byte.
        if (!IsContinuation(static_cast<unsigned char>(c))) ++count;
    }
    return count;
}

size_t Utf8Next(std::string_view text, size_t position) {
    if (position >= text.size()) return text.size();
    ++position;
    while (position < text.size() && IsContinuation(static_cast<unsigned char>(text[position]))) {
        ++position;
    }
    return position;
}

size_t Utf8Previous(std::string_view text, size_t position) {
    if (position == 0) return 0;
    // Clamping first keeps the read below inside the text.
    if (position > text.size()) position = text.size();
    --position;
    while (position > 0 && IsContinuation(static_cast<unsigned char>(text[position]))) {
        --position;
    }
    return position;
}

size_t Utf8PrefixBytes(std::string_view text, size_t characters) {
    size_t position = 0;
    // Utf8Next moves at least one byte, so this ends even for a huge count.
    for (size_t i = 0; i < characters && position < text.size(); ++i) {
        position = Utf8Next(text, position);
    }
    return position;
}

}  // namespace engine::ui
