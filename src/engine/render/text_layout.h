#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine {

// A piece of one run placed on a line; x is measured from the line's left end.
struct TextFragment {
    size_t run = 0;
    std::string text;
    float x = 0.0f;
    float width = 0.0f;
};

struct TextLine {
    std::vector<TextFragment> fragments;
    float width = 0.0f;
};

struct TextLayout {
    std::vector<TextLine> lines;
    float width = 0.0f;   // widest line
    float height = 0.0f;  // lines x line height; an empty text still takes one line
    float lineHeight = 0.0f;
};

using TextWidthFunction = std::function<float(std::string_view)>;

// Lays out coloured runs in lines: explicit newlines always break; with `wrapWidth` above 0,
// words move to the next line when they would pass it, and a word wider than the whole line is
// broken between characters. Spaces at a wrapped line's end are dropped. Words may span runs
// (a colour change inside a word does not allow a break there). Measurement and drawing both
// use this, so a text draws exactly as large as it measured.
TextLayout LayoutText(const std::vector<TextRun>& runs, float wrapWidth, float lineHeight,
                      const TextWidthFunction& width);

}  // namespace engine
