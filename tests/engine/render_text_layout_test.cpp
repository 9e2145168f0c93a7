/*
 * Checks how text is broken into lines, measured and drawn. The layout tests use a made-up measure
 * of 10 pixels a byte, so that breaks and positions follow from plain arithmetic; the measurer and
 * cache tests use real fonts and check relations between sizes, not exact widths. One test joins
 * the two sides by measuring a text, drawing it offscreen and checking that its ink stays within
 * the measured box.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/common.hpp>

#include "engine/render/font_cache.h"
#include "engine/render/font_text_measurer.h"
#include "engine/render/offscreen_renderer.h"
#include "engine/render/text_layout.h"

namespace engine {
namespace {

// Every byte is 10 pixels wide, so expected layouts can be worked out by hand.
float TenPerChar(std::string_view text) {
    return 10.0f * static_cast<float>(text.size());
}

// Joins the fragments of each line, so wrapping can be compared without regard to runs. A line
// with no fragments stays in the result as an empty string.
std::vector<std::string> LineTexts(const TextLayout& layout) {
    std::vector<std::string> lines;
    for (const TextLine& line : layout.lines) {
        std::string text;
        for (const TextFragment& fragment : line.fragments) text += fragment.text;
        lines.push_back(text);
    }
    return lines;
}

// A wrapWidth of 0 turns wrapping off, and `width` is the widest line's, not the wrap width.
struct WrapCase {
    const char* name;
    std::string text;
    float wrapWidth;
    std::vector<std::string> lines;
    float width;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of WrapCase;
// otherwise a failure would not show the case's name.
void PrintTo(const WrapCase& c, std::ostream* out) {
    *out << c.name;
}

class TextWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TextWrap, BreaksIntoTheExpectedLines) {
    const WrapCase& c = GetParam();
    TextLayout layout = LayoutText({TextRun{c.text, Color(1)}}, c.wrapWidth, 12.0f, TenPerChar);
    EXPECT_EQ(LineTexts(layout), c.lines);
    EXPECT_FLOAT_EQ(layout.width, c.width);
    // Empty lines count in full: "ab", "" and "cd" come to 36.
    EXPECT_FLOAT_EQ(layout.height, 12.0f * static_cast<float>(c.lines.size()));
    if (c.wrapWidth > 0) {
        for (const TextLine& line : layout.lines) EXPECT_LE(line.width, c.wrapWidth + 0.01f);
    }
}

// Worked example: at width 75, "aaa bbb" takes 70 and adding " ccc" would make 110, so the line
// breaks and the space there counts for neither line. Case names become test names, which limits
// them to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Wrapping, TextWrap,
    ::testing::Values(WrapCase{"no_wrap", "aaa bbb ccc", 0, {"aaa bbb ccc"}, 110},
                      WrapCase{"wraps_between_words", "aaa bbb ccc", 75, {"aaa bbb", "ccc"}, 70},
                      WrapCase{"exact_fit_stays", "aaa bbb", 70, {"aaa bbb"}, 70},
                      WrapCase{"newline_always_breaks", "ab\ncd", 0, {"ab", "cd"}, 20},
                      WrapCase{"empty_line_kept", "ab\n\ncd", 100, {"ab", "", "cd"}, 20},
                      WrapCase{
                          "trailing_spaces_dropped_at_wrap", "aaa   bbb", 50, {"aaa", "bbb"}, 30},
                      WrapCase{"long_word_broken", "abcdefgh", 30, {"abc", "def", "gh"}, 30},
                      WrapCase{"leading_spaces_kept", "  ab", 0, {"  ab"}, 40},
                      WrapCase{"empty_text_one_line", "", 100, {""}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayoutTest, ColourChangeInsideAWordIsNoBreakPoint) {
    std::vector<TextRun> runs = {{"aa b", Color(1)}, {"bb", Color(0.5f)}, {" c", Color(1)}};
    // "aa b" and "bb" together take 60, over the limit of 55. The last space is inside the first
    // run, so the break goes there and that run is split between the two lines; "bbb c" takes 50
    // and fits.
    TextLayout layout = LayoutText(runs, 55, 10, TenPerChar);
    // "bbb" is one word across two runs: it moves to the next line whole.
    ASSERT_EQ(LineTexts(layout), (std::vector<std::string>{"aa", "bbb c"}));
    const TextLine& second = layout.lines[1];
    ASSERT_EQ(second.fragments.size(), 3u);
    EXPECT_EQ(second.fragments[0].run, 0u);
    EXPECT_EQ(second.fragments[0].text, "b");
    EXPECT_EQ(second.fragments[1].run, 1u);
    // x counts from the start of the line: "b" ends at 10 and "bb" at 30, where the third fragment
    // begins.
    EXPECT_FLOAT_EQ(second.fragments[1].x, 10);
    EXPECT_EQ(second.fragments[2].text, " c");
    EXPECT_FLOAT_EQ(second.fragments[2].x, 30);
}

TEST(TextLayoutTest, MultiByteCharactersAreNotSplit) {
    // Two-byte characters count 20 pixels with the test width: three fit in 60.
    TextLayout layout =
        LayoutText({TextRun{"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", Color(1)}}, 60, 10, TenPerChar);
    EXPECT_EQ(LineTexts(layout),
              (std::vector<std::string>{"\xc3\xa9\xc3\xa9\xc3\xa9", "\xc3\xa9"}));
}

TEST(FontTextMeasurerTest, MeasuresWithTheGameFont) {
    FontTextMeasurer measurer;
    // Stops here without a font, since the cache can still give widths then and the checks below
    // would not be about real glyphs.
    ASSERT_TRUE(measurer.Fonts().Available());
    glm::vec2 small = measurer.Measure("Gold 1200", 16, 0);
    glm::vec2 large = measurer.Measure("Gold 1200", 32, 0);
    EXPECT_GT(small.x, 40);
    // Glyph widths may be rounded at each size, so double the size is only nearly double the
    // width.
    EXPECT_NEAR(large.x / small.x, 2.0f, 0.2f);
    EXPECT_EQ(small.y, measurer.LineHeight(16));
    EXPECT_GT(measurer.LineHeight(32), measurer.LineHeight(16));
    // Empty text is still one line high, which matches the layout's single empty line.
    EXPECT_EQ(measurer.Measure("", 16, 0), glm::vec2(0, measurer.LineHeight(16)));
}

TEST(FontTextMeasurerTest, WrappingNarrowsAndHeightens) {
    FontTextMeasurer measurer;
    const std::string text = "Build towers along the route to stop every wave";
    glm::vec2 single = measurer.Measure(text, 18, 0);
    glm::vec2 wrapped = measurer.Measure(text, 18, 150);
    EXPECT_LE(wrapped.x, 150);
    EXPECT_GT(wrapped.y, single.y * 2);
    // The wrapped height must be a whole number of lines, with nothing added between them.
    EXPECT_EQ(std::fmod(wrapped.y, measurer.LineHeight(18)), 0.0f);
}

TEST(FontTextMeasurerTest, DrawnTextStaysInsideItsMeasuredBox) {
    FontTextMeasurer measurer;
    const std::string text = "Wave 3 of 20 incoming";
    const float fontSize = 20;
    // Measured with the same size and wrap width, 120, as the box drawn into below; otherwise the
    // lines could break elsewhere.
    glm::vec2 size = measurer.Measure(text, fontSize, 120);
    OffscreenRenderer renderer(300, 200);
    DrawList list;
    list.AddText({{text, Color(1)}}, {10, 10, 120, 180}, fontSize);
    renderer.BeginFrame({0, 0, 0, 1});
    renderer.Draw(list);
    Image image = renderer.ReadPixels();
    glm::ivec2 hi(-1);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // The threshold is low so that faint glyph edges count as ink too.
            if (image.Pixel(x, y).r > 40) hi = glm::max(hi, glm::ivec2(x, y));
        }
    }
    ASSERT_GE(hi.x, 0);
    // The box starts at 10, and one more pixel is allowed for a soft edge.
    EXPECT_LE(hi.x, 10 + size.x + 1);
    EXPECT_LE(hi.y, 10 + size.y + 1);
    EXPECT_GT(hi.y, 10 + size.y - measurer.LineHeight(fontSize));  // the last line has ink
}

TEST(FontCacheTest, MissingFontStillMeasures) {
    FontCache fonts("/nonexistent/font.ttf");
    EXPECT_FALSE(fonts.Available());
    EXPECT_EQ(fonts.Get(12), nullptr);
    // Get returns null, yet widths and heights stay positive, so layout can go on without a font.
    EXPECT_GT(fonts.TextWidth("abc", 20), 0.0f);
    EXPECT_GT(fonts.LineHeight(20), 20.0f);
}

TEST(FontCacheTest, SizesRoundToWholePixels) {
    EXPECT_EQ(FontCache::PixelSize(15.6f), 16);
    // 0.2 would round to 0; the size is held at 1 at least.
    EXPECT_EQ(FontCache::PixelSize(0.2f), 1);
    FontCache fonts;
    // Compares pointers: 15.6 and 16 both come to 16 pixels and share one cached font, while 15
    // gets its own.
    EXPECT_EQ(fonts.Get(15.6f), fonts.Get(16.0f));
    EXPECT_NE(fonts.Get(15.0f), fonts.Get(16.0f));
}

}  // namespace
}  // namespace engine
