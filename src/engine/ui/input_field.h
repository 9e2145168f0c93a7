#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/ui/draw_context.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

enum class ContentType : int { Standard = 0, IntegerNumber = 1, Alphanumeric = 2 };

// One line of editable text. Pressing it focuses it: the platform's text entry (and the
// on-screen keyboard) starts, typed text goes in at the caret, and pressing elsewhere, return
// or escape ends the edit (escape puts back the text the edit started with). The text shows
// through its text widget, the placeholder while the text is empty.
class InputField : public Selectable {
    ENGINE_COMPONENT(InputField)
  public:
    void Visit(FieldVisitor& v) override;

    const std::string& GetText() const { return text_; }
    // Cut to the character limit and content type; fires the change event when it changes.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    // Characters (not bytes); 0 means no limit.
    int CharacterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);
    ContentType GetContentType() const { return contentType_; }
    void SetContentType(ContentType type) { contentType_ = type; }

    Text* TextComponent() const { return textComponent_.Get(); }
    void SetTextComponent(Text* text);
    Graphic* Placeholder() const { return placeholder_.Get(); }
    void SetPlaceholder(Graphic* placeholder);

    bool IsFocused() const { return focused_; }
    // Caret as a byte offset into the text, always on a character boundary.
    size_t CaretPosition() const { return caret_; }
    void SetCaretPosition(size_t position);

    UIEvent<const std::string&>& ValueChanged() { return valueChanged_; }
    UIEvent<const std::string&>& Submitted() { return submitted_; }
    UIEvent<const std::string&>& EditEnded() { return editEnded_; }

    uint32_t HandledPointerEvents() const override;
    void OnSelected(TextEntryPort* port) override;
    void OnDeselected(TextEntryPort* port) override;
    bool OnKeyboard(const KeyboardInput& input, TextEntryPort* port) override;

    // The blinking caret over the text; the canvas drawer calls it after the field's children.
    void DrawCaret(DrawContext& context) const;

  protected:
    void OnActivated() override;

  private:
    std::string Filter(const std::string& text) const;
    void Insert(const std::string& text);
    void Apply(std::string text, bool notify);
    void RefreshDisplay();
    void EndEdit(TextEntryPort* port);

    std::string text_;
    int characterLimit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;

    Transient<bool> focused_;
    Transient<size_t> caret_;
    Transient<std::string> textAtFocus_;
    UIEvent<const std::string&> valueChanged_;
    UIEvent<const std::string&> submitted_;
    UIEvent<const std::string&> editEnded_;
};

}  // namespace engine::ui
