/*
 * Checks how text with colour tags is split into runs, each with its own text and colour. Most
 * cases go through ParseRichText with a base colour and compare whole run lists, where SameRuns
 * decides and Describe explains a mismatch. The remaining tests cover colour parsing on its own
 * and the text widget, which can treat the same string as rich or literal.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

using ui::ParseRichText;

const Color kBase{0.9f, 0.9f, 0.9f, 1.0f};
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
// The same colour as #ff9632, since hex ff, 96 and 32 are 255, 150 and 50.
const Color kOrange{1.0f, 150.0f / 255.0f, 50.0f / 255.0f, 1.0f};

struct RunCase {
    const char* name;
    const char* text;
    std::vector<TextRun> runs;
};

std::string Describe(const std::vector<TextRun>& runs) {
    std::string out;
    for (const TextRun& run : runs) {
        out += "\"" + run.text + "\" (" + std::to_string(run.color.r) + ", " +
               std::to_string(run.color.g) + ", " + std::to_string(run.color.b) + ", " +
               std::to_string(run.color.a) + ") ";
    }
    return out;
}

// Sizes are compared first, which keeps the indexing in range. The colour tolerance is far below
// one 8-bit step of about 0.0039, so neighbouring hex values still count as different.
bool SameRuns(const std::vector<TextRun>& a, const std::vector<TextRun>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].text != b[i].text) return false;
        for (int c = 0; c < 4; ++c) {
            if (std::abs(a[i].color[c] - b[i].color[c]) > 1e-4f) return false;
        }
    }
    return true;
}

class ColourTags : public ::testing::TestWithParam<RunCase> {};

TEST_P(ColourTags, SplitIntoRuns) {
    std::vector<TextRun> runs = ParseRichText(GetParam().text, kBase);
    EXPECT_TRUE(SameRuns(runs, GetParam().runs)) << Describe(runs);
}

// A closing tag returns to the enclosing colour, as the nested case shows with its final red run.
// Text that ends up with equal colours side by side is joined, so "<color=red>" followed by "#f00"
// gives one run. Malformed or unknown tags stay in the text, while bold and size tags vanish
// without splitting it.
INSTANTIATE_TEST_SUITE_P(
    Texts, ColourTags,
    ::testing::Values(
        RunCase{"Plain", "25 coins", {{"25 coins", kBase}}},
        RunCase{"HexInside",
                "Gain <color=#ff9632ff>25</color> coins",
                {{"Gain ", kBase}, {"25", kOrange}, {" coins", kBase}}},
        RunCase{"Names", "<color=red>R</color><color=blue>B</color>", {{"R", kRed}, {"B", kBlue}}},
        RunCase{"UpperCaseAndQuotes", "<COLOR=\"Red\">R</COLOR>", {{"R", kRed}}},
        RunCase{"Nested",
                "<color=red>a<color=#0000FF>b</color>c</color>",
                {{"a", kRed}, {"b", kBlue}, {"c", kRed}}},
        RunCase{"Unclosed", "<color=red>abc", {{"abc", kRed}}},
        RunCase{"UnknownColourStaysLiteral",
                "<color=notacolor>x</color>",
                {{"<color=notacolor>x</color>", kBase}}},
        RunCase{"StrayCloseStaysLiteral", "a</color>b", {{"a</color>b", kBase}}},
        RunCase{"StyleTagsDropped", "<b>big</b> <size=30>win</size>!", {{"big win!", kBase}}},
        RunCase{"OtherTagsStay", "a <sprite=1> b", {{"a <sprite=1> b", kBase}}},
        RunCase{"LessThanSign", "1 < 2 <color=red>ok</color>", {{"1 < 2 ", kBase}, {"ok", kRed}}},
        RunCase{"SameColourMerges", "<color=red>a</color><color=#f00>b</color>", {{"ab", kRed}}},
        RunCase{"EmptyTagContents", "x<color=red></color>y", {{"xy", kBase}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColourTagsTest, TagAlphaIsMultipliedByTheBaseAlpha) {
    std::vector<TextRun> runs =
        ParseRichText("<color=#ff000080>x</color>y", Color(1.0f, 1.0f, 1.0f, 0.5f));
    ASSERT_EQ(runs.size(), 2u);
    // Hex 80 is 128, so the run's alpha is 0.5 * 128 / 255, about 0.251. Untagged text keeps the
    // base's 0.5.
    EXPECT_NEAR(runs[0].color.a, 0.5f * 128.0f / 255.0f, 1e-4f);
    EXPECT_NEAR(runs[1].color.a, 0.5f, 1e-6f);
}

TEST(ColourTagsTest, ColoursParseInEveryWrittenForm) {
    struct Case {
        const char* text;
        bool ok;
        Color color;
    };
    const Case cases[] = {
        {"#ff9632", true, kOrange},
        {"#FF9632FF", true, kOrange},
        {"#f00", true, kRed},
        {"#f008", true, {1, 0, 0, 0x88 / 255.0f}},
        {"white", true, {1, 1, 1, 1}},
        {"Yellow", true, {1, 1, 0, 1}},
        {"#ff963", false, {}},
        {"#gg0000", false, {}},
        {"", false, {}},
        {"reddish", false, {}},
    };
    for (const Case& c : cases) {
        // Starts from a value no valid colour has, so a parse that reports success without writing
        // its result is caught.
        Color color(-1.0f);
        EXPECT_EQ(ui::ParseColor(c.text, color), c.ok) << c.text;
        // Nothing is checked about the output after a failed parse, so callers cannot rely on it
        // from this test.
        if (!c.ok) continue;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(color[i], c.color[i], 1e-4f) << c.text;
    }
}

TEST(ColourTagsTest, TextWidgetStripsTagsOnlyWhenRich) {
    ui::Text text;
    text.SetText("<color=red>5</color> lives");
    EXPECT_EQ(text.PlainText(), "5 lives");
    EXPECT_EQ(text.Runs(kBase).size(), 2u);
    // The widget keeps the written string, so switching rich text off brings the tags back as
    // ordinary characters in a single run.
    text.SetRichText(false);
    EXPECT_EQ(text.PlainText(), "<color=red>5</color> lives");
    ASSERT_EQ(text.Runs(kBase).size(), 1u);
    EXPECT_EQ(text.Runs(kBase)[0].text, "<color=red>5</color> lives");
}

}  // namespace
}  // namespace engine
