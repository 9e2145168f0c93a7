/*
 * Editing logic for a text field that shows itself through a text widget and a placeholder. Text
 * set by callers goes through Filter and typed or pasted text through Insert; both ask Accepts
 * about one character at a time and then hand the result to Apply, which stores it, refits the
 * caret, refreshes the widgets and fires the change event. An edit runs from OnSelected to
 * EndEdit, with OnKeyboard acting only in between. Offsets are in bytes, while limits and the
 * position given to Accepts count characters.
 */
#include "engine/ui/input_field.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"

namespace engine::ui {

namespace {

// Seconds the caret is shown, then hidden.
constexpr double kCaretBlinkHalfPeriod = 0.53;

// `at` is the character index the character would land on, so a minus passes as an integer's first
// character and nowhere else. `character` must not be empty, since its first byte is read.
bool Accepts(ContentType type, std::string_view character, size_t at) {
    if (character == "\n" || character == "\r" || character == "\t") return false;
    // The <cctype> tests are undefined for negative values, and a plain char may be negative for
    // bytes of multi-byte characters.
    unsigned char c = static_cast<unsigned char>(character.front());
    switch (type) {
        case ContentType::Standard:
            return c >= 0x20 && c != 0x7f;
        case ContentType::IntegerNumber:
            return std::isdigit(c) || (c == '-' && at == 0);
        case ContentType::Alphanumeric:
            return character.size() == 1 && std::isalnum(c);
    }
    return false;
}

}  // namespace

void InputField::Visit(FieldVisitor& v) {
    Selectable::Visit(v);
    Field(v, "text", text_);
    Field(v, "characterLimit", characterLimit_);
    Field(v, "contentType", contentType_);
    Field(v, "textComponent", textComponent_);
    Field(v, "placeholder", placeholder_);
}

// Positions are counted in the kept text, not the source: for an integer field "a-5" drops the
// letter, sees the minus at 0 and gives "-5". The limit is applied last, so refused characters use
// up no room: "12a34" with a limit of 3 gives "123".
std::string InputField::Filter(const std::string& text) const {
    std::string kept;
    size_t at = 0;
    while (at < text.size()) {
        size_t next = Utf8Next(text, at);
        std::string_view character(text.data() + at, next - at);
        if (Accepts(contentType_, character, Utf8Length(kept))) kept.append(character);
        at = next;
    }
    if (characterLimit_ > 0)
        kept.resize(Utf8PrefixBytes(kept, static_cast<size_t>(characterLimit_)));
    return kept;
}

// Equal text returns at once, with no refresh and no event. Otherwise the caret is refitted after
// the new text is stored, because it is clamped against that text, and listeners run last so that
// they see the field and its widgets already up to date.
void InputField::Apply(std::string text, bool notify) {
    if (text == text_) return;
    text_ = std::move(text);
    SetCaretPosition(caret_);
    RefreshDisplay();
    if (notify) valueChanged_.Invoke(text_);
}

void InputField::SetText(const std::string& text) {
    Apply(Filter(text), true);
}

void InputField::SetTextWithoutNotify(const std::string& text) {
    Apply(Filter(text), false);
}

// Negative limits become 0, which means no limit. Passing the current text through SetText cuts it
// to the new limit and fires the change event if that shortened it.
void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = std::max(0, limit);
    SetText(text_);
}

void InputField::SetTextComponent(Text* text) {
    textComponent_ = text;
    RefreshDisplay();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    placeholder_ = placeholder;
    RefreshDisplay();
}

void InputField::SetCaretPosition(size_t position) {
    position = std::min(position, text_.size());
    // Snap back onto a character boundary.
    while (position > 0 && position < text_.size() &&
           (static_cast<unsigned char>(text_[position]) & 0xC0) == 0x80) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character. In "aé" (61 C3 A9) position 2
        // points at A9, so the caret steps back to 1, where the character starts.
        --position;
    }
    caret_ = position;
}

void InputField::RefreshDisplay() {
    if (Text* shown = textComponent_.Get()) {
        // What the player typed is shown as typed, never read as colour tags.
        shown->SetRichText(false);
        shown->SetText(text_);
    }
    if (Graphic* placeholder = placeholder_.Get()) placeholder->SetEnabled(text_.empty());
}

void InputField::OnActivated() {
    Selectable::OnActivated();
    RefreshDisplay();
}

uint32_t InputField::HandledPointerEvents() const {
    return Selectable::HandledPointerEvents() | kPointerClick;
}

void InputField::OnSelected(TextEntryPort* port) {
    // Being selected again in mid-edit must not get past here, or `textAtFocus_` would be
    // overwritten and cancel could no longer restore the starting text.
    if (!IsInteractable() || focused_) return;
    focused_ = true;
    textAtFocus_ = text_;
    caret_ = text_.size();
    if (port != nullptr) port->StartTextInput();
}

void InputField::EndEdit(TextEntryPort* port) {
    if (!focused_) return;
    // Cleared before the port and the listeners are called, so a deselection that follows a submit
    // or cancel finds the edit over and does not fire the event twice.
    focused_ = false;
    if (port != nullptr) port->StopTextInput();
    editEnded_.Invoke(text_);
}

void InputField::OnDeselected(TextEntryPort* port) {
    EndEdit(port);
}

void InputField::Insert(const std::string& typed) {
    std::string before = text_.substr(0, caret_);
    std::string after = text_.substr(caret_);
    std::string accepted;
    size_t at = 0;
    size_t count = Utf8Length(before);
    while (at < typed.size()) {
        size_t next = Utf8Next(typed, at);
        std::string_view character(typed.data() + at, next - at);
        if (Accepts(contentType_, character, count)) {
            accepted.append(character);
            ++count;
        }
        at = next;
    }
    // Only the new characters are cut, never the text already there: "abcd" with a limit of 5 and
    // "xyz" pasted takes just "x". The comparison before the subtraction keeps the unsigned `room`
    // from wrapping when the text is already over the limit.
    if (characterLimit_ > 0) {
        size_t room = static_cast<size_t>(characterLimit_);
        size_t present = Utf8Length(before) + Utf8Length(after);
        room = room > present ? room - present : 0;
        accepted.resize(Utf8PrefixBytes(accepted, room));
    }
    if (accepted.empty()) return;
    // Set before Apply, which clamps it against the new text; the offset is in bytes, just past
    // what was inserted.
    caret_ = before.size() + accepted.size();
    Apply(before + accepted + after, true);
}

// Returns false after a cancel or submit and true otherwise. Cancel discards the rest of the
// input; submit comes last, so it reports text typed or deleted in the same call.
bool InputField::OnKeyboard(const KeyboardInput& input, TextEntryPort* port) {
    if (!focused_) return true;
    if (input.cancel) {
        // Apply does nothing to the caret when the text is unchanged, and snaps it to a character
        // boundary when it is not.
        caret_ = std::min<size_t>(caret_, textAtFocus_.Get().size());
        Apply(textAtFocus_, true);
        EndEdit(port);
        return false;
    }
    if (input.paste && port != nullptr) Insert(port->ClipboardText());
    if (!input.typedText.empty()) Insert(input.typedText);
    if (input.backspace && caret_ > 0) {
        size_t from = Utf8Previous(text_, caret_);
        // Edited as a copy, because Apply compares against `text_` and would take a change made in
        // place for no change.
        std::string text = text_;
        text.erase(from, caret_ - from);
        // Clamping alone would not move the caret: backspace at 2 in "abc" gives "ac", where 2 is
        // still valid but lies after the "c" instead of before it.
        caret_ = from;
        Apply(std::move(text), true);
    }
    if (input.del && caret_ < text_.size()) {
        std::string text = text_;
        text.erase(caret_, Utf8Next(text_, caret_) - caret_);
        Apply(std::move(text), true);
    }
    if (input.left) caret_ = Utf8Previous(text_, caret_);
    if (input.right) caret_ = Utf8Next(text_, caret_);
    if (input.home) caret_ = 0;
    if (input.end) caret_ = text_.size();
    if (input.submit) {
        submitted_.Invoke(text_);
        EndEdit(port);
        return false;
    }
    return true;
}

void InputField::DrawCaret(DrawContext& context) const {
    const Text* shown = textComponent_.Get();
    if (!focused_ || shown == nullptr || context.measurer == nullptr) return;
    // One cycle lasts 1.06 seconds: at 1.3 the remainder is 0.24 and the caret shows, at 0.7 it is
    // hidden.
    if (std::fmod(context.realTime, 2.0 * kCaretBlinkHalfPeriod) >= kCaretBlinkHalfPeriod) return;
    RectTransform* rect = shown->Rect();
    if (rect == nullptr || !shown->IsActiveAndEnabled()) return;

    auto corners = rect->WorldCorners();
    glm::vec2 a = context.ToDraw(corners[0]);
    glm::vec2 b = context.ToDraw(corners[2]);
    // Taking the minimum and the absolute difference gives a top-left corner and a positive size
    // whichever way ToDraw turns the axes.
    glm::vec2 topLeft = glm::min(a, b);
    glm::vec2 size = glm::abs(b - a);
    // The length of the matrix's first column is the horizontal scale, which rotation leaves
    // unchanged.
    float pixelsPerUnit = glm::length(glm::vec3(shown->Owner()->LocalToWorld()[0]));
    float fontPixels = shown->FontSize() * pixelsPerUnit;
    float lineHeight = context.measurer->LineHeight(fontPixels);
    float before = context.measurer->Measure(text_.substr(0, caret_), fontPixels, 0.0f).x;
    // The full width is needed to find where an aligned line starts: 80 wide text centred in 200
    // starts at 60, and with 30 before the caret the bar stands at 90.
    float whole = context.measurer->Measure(text_, fontPixels, 0.0f).x;
    float lineStart = topLeft.x;
    if (shown->Alignment() == TextAlign::Center) lineStart += (size.x - whole) * 0.5f;
    if (shown->Alignment() == TextAlign::Right) lineStart += size.x - whole;
    float top = topLeft.y;
    if (shown->VerticalAlign() == TextVerticalAlign::Middle) top += (size.y - lineHeight) * 0.5f;
    if (shown->VerticalAlign() == TextVerticalAlign::Bottom) top += size.y - lineHeight;
    // Two units wide at the text's scale, but at least 1 so that it stays visible when scaled
    // down.
    float width = std::max(1.0f, pixelsPerUnit * 2.0f);
    context.list.AddRect({lineStart + before, top, width, lineHeight},
                         shown->DrawColor(context.alpha));
}

}  // namespace engine::ui
