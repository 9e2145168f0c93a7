/*
 * Breaks runs of text into positioned fragments on lines. Split cuts the runs into pieces,
 * LayoutText measures them and gathers neighbouring word pieces into whole words, and LineBuilder
 * places those words, deciding where a line ends. Spaces wait in the builder until a word follows
 * them on the same line, so those before a break add nothing to a line's width. Words and waiting
 * spaces are held as pointers into the piece list, which must not change while lines are built.
 */
#include "engine/render/text_layout.h"

#include <algorithm>

namespace engine {

namespace {

// Absorbs rounding in summed widths, so text that exactly fills the line is not wrapped.
constexpr float kFitTolerance = 0.01f;

enum class PieceKind { Word, Space, Newline };

struct Piece {
    PieceKind kind;
    size_t run;
    std::string text;
    float width = 0.0f;
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

// Reads the length of a UTF-8 sequence from its first byte: 0xC3 shifted right by 5 is 6, so two
// bytes.
size_t CodepointLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;  // a stray continuation byte stands alone
}

PieceKind KindOf(char c) {
    if (c == '\n') return PieceKind::Newline;
    return IsSpace(c) ? PieceKind::Space : PieceKind::Word;
}

// Splits the runs into words, space stretches and newlines, each inside one run.
std::vector<Piece> Split(const std::vector<TextRun>& runs) {
    std::vector<Piece> pieces;
    for (size_t run = 0; run < runs.size(); ++run) {
        const std::string& text = runs[run].text;
        size_t i = 0;
        while (i < text.size()) {
            PieceKind kind = KindOf(text[i]);
            size_t end = i + 1;
            if (kind != PieceKind::Newline) {
                while (end < text.size() && KindOf(text[end]) == kind) ++end;
            }
            pieces.push_back({kind, run, text.substr(i, end - i)});
            i = end;
        }
    }
    return pieces;
}

// Keeps at least one line in the layout from construction on, which Line() relies on when it takes
// the last one.
class LineBuilder {
  public:
    LineBuilder(float wrapWidth, TextLayout& layout) : wrapWidth_(wrapWidth), layout_(layout) {
        layout_.lines.emplace_back();
    }

    void Newline() {
        layout_.lines.emplace_back();
        x_ = 0.0f;
        spaces_.clear();
        spacesWidth_ = 0.0f;
    }

    void Space(const Piece& piece) {
        spaces_.push_back(&piece);
        spacesWidth_ += piece.width;
    }

    void Word(const std::vector<const Piece*>& word, const TextWidthFunction& width) {
        float wordWidth = 0.0f;
        for (const Piece* piece : word) wordWidth += piece->width;
        // With a wrap width of 100, x_ at 70, a space of 5 and a word of 30 reach 105, so the word
        // moves down and Newline discards the space. A line without fragments is never left, which
        // avoids a blank line before an overlong word.
        if (Wraps() && !Line().fragments.empty() && x_ + spacesWidth_ + wordWidth > Limit()) {
            Newline();
        }
        if (Wraps() && wordWidth > Limit()) {
            BreakWord(word, width);
            return;
        }
        FlushSpaces();
        for (const Piece* piece : word) Emit(piece->run, piece->text, piece->width);
    }

  private:
    bool Wraps() const { return wrapWidth_ > 0.0f; }
    float Limit() const { return wrapWidth_ + kFitTolerance; }
    TextLine& Line() { return layout_.lines.back(); }

    void FlushSpaces() {
        for (const Piece* space : spaces_) Emit(space->run, space->text, space->width);
        spaces_.clear();
        spacesWidth_ = 0.0f;
    }

    void Emit(size_t run, const std::string& text, float width) {
        TextLine& line = Line();
        // Neighbouring text of one run grows the last fragment, so a fragment ends only where the
        // run or the line changes.
        if (!line.fragments.empty() && line.fragments.back().run == run) {
            TextFragment& last = line.fragments.back();
            last.text += text;
            last.width += width;
        } else {
            line.fragments.push_back({run, text, x_, width});
        }
        x_ += width;
        line.width = x_;
    }

    // Places a word wider than the line one character at a time.
    void BreakWord(const std::vector<const Piece*>& word, const TextWidthFunction& width) {
        FlushSpaces();
        for (const Piece* piece : word) {
            size_t i = 0;
            while (i < piece->text.size()) {
                // A sequence cut off at the end of the text is harmless: substr stops at the end,
                // and i then passes the size and ends the loop.
                size_t length = CodepointLength(static_cast<unsigned char>(piece->text[i]));
                std::string glyph = piece->text.substr(i, length);
                float glyphWidth = width(glyph);
                // An empty line takes its character even when that is too wide, so each pass
                // places something.
                if (!Line().fragments.empty() && x_ + glyphWidth > Limit()) Newline();
                Emit(piece->run, glyph, glyphWidth);
                i += length;
            }
        }
    }

    float wrapWidth_;
    TextLayout& layout_;
    float x_ = 0.0f;
    std::vector<const Piece*> spaces_;
    float spacesWidth_ = 0.0f;
};

}  // namespace

TextLayout LayoutText(const std::vector<TextRun>& runs, float wrapWidth, float lineHeight,
                      const TextWidthFunction& width) {
    std::vector<Piece> pieces = Split(runs);
    for (Piece& piece : pieces) {
        if (piece.kind != PieceKind::Newline) piece.width = width(piece.text);
    }
    TextLayout layout;
    layout.lineHeight = lineHeight;
    LineBuilder builder(wrapWidth, layout);
    std::vector<const Piece*> word;
    // A word is complete only once a space, a newline or the end of the text follows, since its
    // pieces may come from several runs.
    auto flushWord = [&] {
        if (word.empty()) return;
        builder.Word(word, width);
        word.clear();
    };
    for (const Piece& piece : pieces) {
        switch (piece.kind) {
            case PieceKind::Word:
                word.push_back(&piece);
                break;
            case PieceKind::Space:
                flushWord();
                builder.Space(piece);
                break;
            case PieceKind::Newline:
                flushWord();
                builder.Newline();
                break;
        }
    }
    // No separator follows the last word, so it is placed here; spaces still waiting after it are
    // dropped.
    flushWord();
    for (const TextLine& line : layout.lines) layout.width = std::max(layout.width, line.width);
    layout.height = static_cast<float>(layout.lines.size()) * lineHeight;
    return layout;
}

}  // namespace engine
