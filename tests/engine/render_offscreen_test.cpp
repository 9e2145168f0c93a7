/*
 * Draws small lists with an offscreen renderer and checks the pixels that come out. Most tests
 * build a DrawList, pass it to Render, which runs one frame on a new renderer, and sample points
 * just inside and just outside the expected edges. Tests about state that outlives a frame, such
 * as registered textures and kept text layouts, hold on to one renderer and draw several frames
 * with it. Rectangles, clips and text boxes are given as x, y, width, height, with y growing
 * downwards.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <vector>

#include "engine/render/offscreen_renderer.h"
#include "engine/render/texture_library.h"
#include "render_test_support.h"

namespace engine {
namespace {

using rendertest::PixelIs;

// Blue 0.2 is 51 of 255, far from both black and the shape colours, so a sample tells an untouched
// pixel from a drawn one and from a frame that was never cleared.
const Color kBackground{0.0f, 0.0f, 0.2f, 1.0f};
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kYellow{1, 1, 0, 1};

// Makes a new renderer for each call, so no texture or text layout carries over from an earlier
// picture. The pixels are read before the frame is ended, and the returned image outlives the
// renderer.
Image Render(const DrawList& list, int width = 200, int height = 120) {
    OffscreenRenderer renderer(width, height);
    EXPECT_TRUE(renderer.Valid());
    renderer.BeginFrame(kBackground);
    renderer.Draw(list);
    Image image = renderer.ReadPixels();
    renderer.EndFrame();
    return image;
}

TEST(OffscreenRendererTest, StartsOpaqueBlackAtTheAskedSize) {
    OffscreenRenderer renderer(64, 32);
    EXPECT_EQ(renderer.OutputSize(), glm::ivec2(64, 32));
    // Read with no frame begun, so this is the state the renderer is created in, compared with no
    // slack.
    Image image = renderer.ReadPixels();
    ASSERT_EQ(image.width, 64);
    ASSERT_EQ(image.height, 32);
    EXPECT_TRUE(PixelIs(image, 0, 0, {0, 0, 0, 1}, 0));
    EXPECT_TRUE(PixelIs(image, 63, 31, {0, 0, 0, 1}, 0));
}

TEST(OffscreenRendererTest, RectsLinesAndCirclesLandWhereTheListPutsThem) {
    DrawList list;
    list.AddRect({10, 10, 40, 20}, kRed);
    // A width of 6 centred on x 100 covers about 97 to 103, so the sample at 98 is green and the
    // one at 105 is background.
    list.AddLine({{100, 10}, {100, 60}}, 6.0f, kGreen);
    list.AddCircle({150, 80}, 20, kYellow);
    // With a thickness the circle becomes a ring: samples 18 from the centre are red while the
    // centre itself stays background.
    list.AddCircle({60, 80}, 20, kRed, 4.0f);
    Image image = Render(list);
    struct Sample {
        int x, y;
        Color color;
    };
    // Samples come in pairs around an edge. The rectangle ends at x 10 + 40 = 50, so 48 is red and
    // 52 is not; the disc's top is at y 80 - 20 = 60, so 62 is yellow and 57 is not.
    const Sample samples[] = {
        {11, 11, kRed},         {48, 28, kRed},         {52, 20, kBackground},
        {30, 32, kBackground},  {100, 30, kGreen},      {98, 30, kGreen},
        {105, 30, kBackground}, {150, 80, kYellow},     {150, 62, kYellow},
        {150, 57, kBackground}, {172, 80, kBackground}, {60 + 18, 80, kRed},
        {60, 80, kBackground},  {60, 80 - 18, kRed},
    };
    for (const Sample& s : samples) EXPECT_TRUE(PixelIs(image, s.x, s.y, s.color));
}

TEST(OffscreenRendererTest, LaterCommandsDrawOverEarlierOnesAndAlphaBlends) {
    DrawList list;
    list.AddRect({0, 0, 100, 100}, kRed);
    list.AddRect({20, 20, 20, 20}, {0, 0, 1, 0.5f});
    list.AddRect({60, 20, 20, 20}, kGreen);
    Image image = Render(list);
    // Half blue over opaque red gives 0.5 * red + 0.5 * blue, and the result stays opaque. The
    // slack of 3 leaves room for rounding in the blend.
    EXPECT_TRUE(PixelIs(image, 30, 30, {0.5f, 0, 0.5f, 1}, 3));
    EXPECT_TRUE(PixelIs(image, 70, 30, kGreen));
    EXPECT_TRUE(PixelIs(image, 10, 10, kRed));
}

TEST(OffscreenRendererTest, AdditiveBlendAddsColours) {
    DrawList list;
    list.AddRect({0, 0, 50, 50}, {0.5f, 0.2f, 0, 1});
    std::vector<DrawVertex> quad;
    glm::vec2 corners[4] = {{10, 10}, {40, 10}, {40, 40}, {10, 40}};
    // Two triangles share the diagonal from (10, 10) to (40, 40), and the sampled pixel (25, 25)
    // lies on it. If both triangles drew that pixel, the colour would be added twice and red would
    // reach 1.0 instead of 0.75.
    for (int i : {0, 1, 2, 0, 2, 3}) quad.push_back({corners[i], {0.25f, 0.5f, 0.25f, 1}, {0, 0}});
    list.AddTriangles(quad, {}, BlendMode::Additive);
    Image image = Render(list);
    // Channel by channel: 0.5 + 0.25, 0.2 + 0.5 and 0 + 0.25, with alpha held at 1.
    EXPECT_TRUE(PixelIs(image, 25, 25, {0.75f, 0.7f, 0.25f, 1}, 3));
    EXPECT_TRUE(PixelIs(image, 5, 5, {0.5f, 0.2f, 0, 1}));
}

TEST(OffscreenRendererTest, ClipRectanglesNestAndPop) {
    DrawList list;
    list.PushClip({20, 0, 60, 100});
    list.PushClip({50, 0, 100, 50});  // narrows to x 50..80, y 0..50
    list.AddRect({0, 0, 200, 120}, kRed);
    list.PopClip();
    list.AddRect({0, 60, 200, 10}, kGreen);  // only x 20..80
    list.PopClip();
    list.AddRect({0, 100, 10, 10}, kYellow);  // unclipped again
    Image image = Render(list);
    EXPECT_TRUE(PixelIs(image, 60, 25, kRed));
    EXPECT_TRUE(PixelIs(image, 45, 25, kBackground));
    // x 85 lies inside the inner rectangle, which runs to 150, but past the outer one's end at 80.
    // It shows that a nested clip narrows the outer one and does not replace it.
    EXPECT_TRUE(PixelIs(image, 85, 25, kBackground));
    EXPECT_TRUE(PixelIs(image, 60, 55, kBackground));
    EXPECT_TRUE(PixelIs(image, 25, 65, kGreen));
    EXPECT_TRUE(PixelIs(image, 15, 65, kBackground));
    EXPECT_TRUE(PixelIs(image, 85, 65, kBackground));
    EXPECT_TRUE(PixelIs(image, 5, 105, kYellow));
}

TEST(OffscreenRendererTest, DisjointNestedClipShowsNothing) {
    DrawList list;
    list.PushClip({0, 0, 50, 50});
    // The two rectangles have no point in common. The empty result must hide everything; treated
    // as "no clip" it would paint the whole picture red.
    list.PushClip({100, 60, 50, 50});
    list.AddRect({0, 0, 200, 120}, kRed);
    list.PopClip();
    list.PopClip();
    Image image = Render(list);
    for (glm::ivec2 p : {glm::ivec2(10, 10), glm::ivec2(120, 80), glm::ivec2(0, 0)}) {
        EXPECT_TRUE(PixelIs(image, p.x, p.y, kBackground));
    }
}

TEST(OffscreenRendererTest, GeneratedTexturesTintedByTheVertexColour) {
    DrawList list;
    // Neither name is registered by this test, so the renderer has to supply both images itself.
    list.AddRect({0, 0, 64, 64}, kGreen, "circle");
    list.AddRect({100, 0, 64, 64}, kYellow, "white");
    Image image = Render(list);
    EXPECT_TRUE(PixelIs(image, 32, 32, kGreen));
    EXPECT_TRUE(PixelIs(image, 1, 1, kBackground));  // outside the disc
    EXPECT_TRUE(PixelIs(image, 101, 1, kYellow));
}

TEST(OffscreenRendererTest, UnknownTextureDrawsUntexturedColour) {
    DrawList list;
    // A missing texture must neither drop the shape nor fail the frame; the vertex colour alone is
    // drawn.
    list.AddRect({0, 0, 20, 20}, kRed, "no-such-texture");
    Image image = Render(list);
    EXPECT_TRUE(PixelIs(image, 10, 10, kRed));
}

TEST(OffscreenRendererTest, RegisteredImageReplacesAndReuploads) {
    OffscreenRenderer renderer(40, 20);
    Image checker(2, 1);
    checker.Set(0, 0, kRed);
    checker.Set(1, 0, kGreen);
    renderer.Textures().Register("pair", checker);
    DrawList list;
    // The two texels stretch to 20 pixels each. The samples at x 5 and 35 lie well away from the
    // seam at 20, where filtering could mix the colours.
    list.AddRect({0, 0, 40, 20}, Color(1), "pair");
    renderer.BeginFrame(kBackground);
    renderer.Draw(list);
    Image first = renderer.ReadPixels();
    EXPECT_TRUE(PixelIs(first, 5, 10, kRed));
    EXPECT_TRUE(PixelIs(first, 35, 10, kGreen));
    checker.Set(0, 0, kYellow);
    // The draw list is unchanged and refers to the image by name only, so the second frame turns
    // yellow only if the renderer drops what it uploaded for the first.
    renderer.Textures().Register("pair", checker);
    renderer.BeginFrame(kBackground);
    renderer.Draw(list);
    EXPECT_TRUE(PixelIs(renderer.ReadPixels(), 5, 10, kYellow));
}

TEST(OffscreenRendererTest, TextDrawsInsideItsBoxInItsColour) {
    DrawList list;
    list.AddText({{"Wave 12", kYellow}}, {20, 20, 160, 40}, 24);
    Image image = Render(list);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            glm::ivec4 p = image.Pixel(x, y);
            // Glyph edges blend into the background, so only nearly full yellow is counted, inside
            // the box or out.
            bool yellowish = p.r > 200 && p.g > 200 && p.b < 100;
            bool inBox = x >= 20 && x < 180 && y >= 20 && y < 60;
            (inBox ? inside : outside) += yellowish ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
}

TEST(OffscreenRendererTest, TextAlignmentMovesTheInk) {
    auto inkBounds = [](TextAlign align, TextVerticalAlign vertical) {
        DrawList list;
        list.AddText({{"Hi", Color(1)}}, {0, 0, 200, 120}, 20, align, true, vertical);
        Image image = Render(list);
        // The low corner starts beyond the picture and the high one before it, so the first bright
        // pixel sets both. With no ink at all they stay at 1000 and -1, which fails the checks
        // below.
        glm::ivec2 lo(1000), hi(-1);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // The background has no red, so the red channel alone picks out the white ink.
                if (image.Pixel(x, y).r > 128) {
                    lo = glm::min(lo, glm::ivec2(x, y));
                    hi = glm::max(hi, glm::ivec2(x, y));
                }
            }
        }
        return std::pair{lo, hi};
    };
    auto [leftLo, leftHi] = inkBounds(TextAlign::Left, TextVerticalAlign::Top);
    auto [centerLo, centerHi] = inkBounds(TextAlign::Center, TextVerticalAlign::Middle);
    auto [rightLo, rightHi] = inkBounds(TextAlign::Right, TextVerticalAlign::Bottom);
    EXPECT_LT(leftLo.x, 5);
    EXPECT_LT(leftLo.y, 10);
    EXPECT_NEAR((centerLo.x + centerHi.x) / 2.0, 100, 6);
    // Vertically the slack is wider, as the ink of "Hi" need not sit in the middle of its line.
    EXPECT_NEAR((centerLo.y + centerHi.y) / 2.0, 60, 8);
    EXPECT_GT(rightHi.x, 192);
    EXPECT_GT(rightHi.y, 105);
}

TEST(OffscreenRendererTest, ColouredRunsKeepTheirColours) {
    DrawList list;
    list.AddText({{"RRRR", kRed}, {"GGGG", kGreen}}, {0, 0, 200, 40}, 24);
    Image image = Render(list);
    int redX = -1, greenX = -1;
    // Columns are the outer loop, so the first match for each colour is its leftmost one; -1 marks
    // a colour not found yet.
    for (int x = 0; x < image.width; ++x) {
        for (int y = 0; y < 40; ++y) {
            glm::ivec4 p = image.Pixel(x, y);
            if (p.r > 200 && p.g < 60 && redX < 0) redX = x;
            if (p.g > 200 && p.r < 60 && greenX < 0) greenX = x;
        }
    }
    ASSERT_GE(redX, 0);
    ASSERT_GE(greenX, 0);
    EXPECT_LT(redX, greenX);
}

TEST(OffscreenRendererTest, SavedPngReadsBackWithTheSamePixels) {
    OffscreenRenderer renderer(30, 20);
    DrawList list;
    list.AddRect({0, 0, 15, 20}, kRed);
    renderer.BeginFrame(kBackground);
    renderer.Draw(list);
    const std::string path = rendertest::TempPath(".png");
    ASSERT_TRUE(renderer.SavePng(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 fixes the byte order in memory as red, green, blue, alpha on any machine, which the
    // reader below indexes by.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 30);
    EXPECT_EQ(rgba->h, 20);
    auto at = [&](int x, int y) {
        // Rows are stepped by pitch, since a surface may pad them beyond width * 4 bytes.
        const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return glm::ivec4(p[0], p[1], p[2], p[3]);
    };
    EXPECT_EQ(at(5, 5), glm::ivec4(255, 0, 0, 255));
    // 0.2 * 255 = 51 exactly, and PNG loses nothing, so no slack is needed.
    EXPECT_EQ(at(25, 5), glm::ivec4(0, 0, 51, 255));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    std::remove(path.c_str());
}

TEST(OffscreenRendererTest, SavingToAMissingFolderFails) {
    OffscreenRenderer renderer(4, 4);
    // The suffix follows the test name and process id, so the path runs through folders that do
    // not exist. Saving must report this by returning false.
    EXPECT_FALSE(renderer.SavePng(rendertest::TempPath("/no/such/dir/shot.png")));
}

TEST(OffscreenRendererTest, SameListSamePixels) {
    DrawList list;
    list.AddCircle({50, 50}, 33.3f, {0.3f, 0.6f, 0.9f, 0.7f});
    list.AddText({{"Same", Color(1)}}, {10, 10, 100, 30}, 17);
    list.AddRect({5, 70, 90, 20}, Color(1, 1, 1, 0.5f), "glow");
    // Each side comes from its own renderer, so fractional radii, blending, text and the glow
    // image must not depend on anything left over or random.
    EXPECT_EQ(Render(list).rgba, Render(list).rgba);
}

// A renderer keeps the layouts of texts it drew lately; a text drawn again with other words,
// runs, colours, size or width must draw as a fresh renderer draws it.
TEST(OffscreenRendererTest, TextsDrawnAgainDrawAsNew) {
    auto list = [](std::vector<TextRun> runs, float size, float width) {
        DrawList l;
        l.AddText(std::move(runs), {4, 4, width, 110}, size);
        return l;
    };
    // Each entry differs from an earlier one in little. The third and fourth have the same joined
    // words and the same colours and differ only in where the first run ends, so a lookup by words
    // and colours alone would confuse them. The last repeats the first, after the others have been
    // through the same renderer.
    const DrawList frames[] = {
        list({{"Wave 3 of 20", kYellow}}, 20, 190),
        list({{"Wave 3 of 20", kRed}}, 20, 190),
        list({{"Wave 3", kRed}, {" of 20", kGreen}}, 20, 190),
        list({{"Wave 3 o", kRed}, {"f 20", kGreen}}, 20, 190),
        list({{"Wave 3 of 20", kYellow}}, 20, 60),
        list({{"Wave 3 of 20", kYellow}}, 26, 190),
        list({{"Wave 4 of 20", kYellow}}, 20, 190),
        list({{"Wave 3 of 20", kYellow}}, 20, 190),
    };
    // Size and background must equal those Render uses, or the byte comparison below would fail
    // for reasons unrelated to text.
    OffscreenRenderer kept(200, 120);
    for (const DrawList& frame : frames) {
        kept.BeginFrame(kBackground);
        kept.Draw(frame);
        const Image again = kept.ReadPixels();
        kept.EndFrame();
        // The pointer difference prints the index of the frame that differs.
        EXPECT_EQ(again.rgba, Render(frame).rgba) << &frame - frames;
    }
}

TEST(OffscreenRendererTest, StatsCountTrianglesAndText) {
    OffscreenRenderer renderer(50, 50);
    DrawList list;
    list.AddRect({0, 0, 10, 10}, kRed);
    list.AddRect({20, 0, 10, 10}, kRed);
    list.AddText({{"a b", Color(1)}}, {0, 20, 50, 20}, 12);
    renderer.BeginFrame(kBackground);
    renderer.Draw(list);
    // Two triangles for each rectangle; the text adds none to this count.
    EXPECT_EQ(renderer.Stats().triangles, 4u);
    EXPECT_EQ(renderer.Stats().commands, 2u);  // the two rects merge into one command
    // The space in "a b" does not split it: a run on a single line counts as one fragment.
    EXPECT_EQ(renderer.Stats().textFragments, 1u);
}

}  // namespace
}  // namespace engine
