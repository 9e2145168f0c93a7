/*
 * Holds the software renderer's own rasteriser to SDL's output, pixel for pixel. SameAsSdl runs a
 * fill callback twice, once for each way of drawing, and compares the two pictures exactly. The
 * tests feed it hand-picked shapes, random lists and a full grid of blend, texture, alpha, shading
 * and size. Because the callback runs twice, random ones have to restart from a saved generator
 * state, or the two pictures would show different lists. Each test also sums the triangles the
 * rasteriser drew itself, so that agreement cannot come from SDL having done the work.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/render/offscreen_renderer.h"
#include "engine/render/texture_library.h"

namespace engine {
namespace {

// No channel is at 0 or 1, so a blend has room to move each of them either way.
const Color kBackground{0.1f, 0.15f, 0.3f, 1.0f};

// The list drawn by the software renderer with its own rasteriser and with SDL alone, which
// must give the same picture to the pixel.
// `ownTriangles` counts what the rasteriser drew (SDL keeps the rectangles it fills whole).
::testing::AssertionResult SameAsSdl(const std::function<void(DrawList&)>& fill,
                                     size_t* ownTriangles = nullptr, int width = 160,
                                     int height = 120) {
    // Index 0 is SDL's picture and index 1 the rasteriser's, matching `own` in the loop.
    Image pictures[2];
    for (int own = 0; own < 2; ++own) {
        OffscreenRenderer renderer(width, height);
        renderer.UseOwnRasterizer(own == 1);
        // If the switch had no effect, SDL would be compared with itself and each case would pass,
        // so this counts as a failure.
        if (own == 1 && !renderer.OwnRasterizerActive()) {
            return ::testing::AssertionFailure() << "the own rasteriser is not in use";
        }
        Image checker(4, 3);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Alpha runs from 0.2 where x equals y to 0.95 where x ^ y is 3, as at (3, 0), so
                // no texel is fully clear or fully opaque. The speckle image below brings those.
                checker.Set(x, y, {0.25f * x, 0.3f * y, 1.0f - 0.2f * x, 0.2f + 0.25f * (x ^ y)});
            }
        }
        renderer.Textures().Register("checker", checker);
        // Large enough that small triangles read it texel by texel, with clear, faint and
        // opaque texels among the rest.
        Image speckle(64, 64);
        // Seeded inside the loop, so both renderers get the same texels.
        std::mt19937 texels(7);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                // One texel in four is clear, one in four opaque, and the rest take a random
                // alpha. The branches use up different numbers of draws, which does no harm as
                // both passes repeat the same sequence.
                const int kind = static_cast<int>(texels() % 4);
                const float alpha = kind == 0   ? 0.0f
                                    : kind == 1 ? 1.0f
                                                : static_cast<float>(texels() % 256) / 255;
                speckle.Set(x, y,
                            {static_cast<float>(texels() % 256) / 255,
                             static_cast<float>(texels() % 256) / 255,
                             static_cast<float>(texels() % 256) / 255, alpha});
            }
        }
        renderer.Textures().Register("speckle", speckle);
        DrawList list;
        fill(list);
        renderer.BeginFrame(kBackground);
        renderer.Draw(list);
        pictures[own] = renderer.ReadPixels();
        renderer.EndFrame();
        // Adds to the caller's count and does not reset it, so a test can sum over many calls; the
        // caller has to start it at zero.
        if (own == 1 && ownTriangles != nullptr) *ownTriangles += renderer.Stats().ownTriangles;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const glm::ivec4 sdl = pictures[0].Pixel(x, y);
            const glm::ivec4 own = pictures[1].Pixel(x, y);
            // All four channels must be equal, with no slack. The first difference in row order
            // ends the comparison and is reported with both colours.
            if (sdl != own) {
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is (" << own.r << ", " << own.g << ", "
                       << own.b << ", " << own.a << "), SDL draws (" << sdl.r << ", " << sdl.g
                       << ", " << sdl.b << ", " << sdl.a << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The texture coordinates are fixed, lie within 0..1 and follow no axis, so a textured triangle
// reads the image at a slant.
std::vector<DrawVertex> Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, Color ca, Color cb,
                                 Color cc) {
    return {{a, ca, {0.1f, 0.2f}}, {b, cb, {0.9f, 0.1f}}, {c, cc, {0.5f, 0.95f}}};
}

// The callback must add the same shapes each time it is called, since SameAsSdl calls it once for
// each picture.
struct Case {
    const char* name;
    std::function<void(DrawList&)> fill;
};

TEST(SoftwareRasterizerTest, ShapesMatchSdl) {
    const Color red{1, 0, 0, 1};
    const Color glass{0.2f, 0.8f, 0.4f, 0.45f};
    const Case cases[] = {
        {"opaque rect",
         [&](DrawList& l) {
             // The edges fall between whole pixels, at 10.5 and 50.5 across and 8.25 and 38.25
             // down, so both sides must agree on which border pixels belong to the shape.
             l.AddRect({10.5f, 8.25f, 40, 30}, red);
         }},
        {"translucent rect",
         [&](DrawList& l) {
             l.AddRect({10, 8, 40.5f, 30}, glass);
         }},
        {"textured rect",
         [&](DrawList& l) {
             l.AddRect({5, 5, 90, 60}, Color(1), "checker");
         }},
        {"tinted textured rect",
         [&](DrawList& l) {
             l.AddRect({5, 5, 90, 60}, glass, "checker");
         }},
        {"rects in a row",
         [&](DrawList& l) {
             // Steps of 20 with a width of 18 leave gaps of 2 pixels, which must stay background
             // even when the rectangles are drawn as one batch.
             for (int i = 0; i < 6; ++i) l.AddRect({5.0f + 20 * i, 10, 18, 40}, glass);
         }},
        {"turned quad",
         [&](DrawList& l) {
             // The sides run along (60, 20) and (-20, 60), so none is upright and the quad cannot
             // be filled as a plain rectangle.
             const glm::vec2 q[4] = {{30, 10}, {90, 30}, {70, 90}, {10, 70}};
             l.AddQuad(q, glass, "checker");
         }},
        {"circle and ring",
         [&](DrawList& l) {
             l.AddCircle({60, 60}, 40, glass);
             l.AddCircle({90, 50}, 30, red, 6);
         }},
        {"lines",
         [&](DrawList& l) {
             // The colour is translucent, so any pixel covered twice at the sharp bend shows and
             // has to match too.
             l.AddLine({{5, 5}, {150, 100}, {20, 110}}, 5, glass);
         }},
        {"gradient",
         [&](DrawList& l) {
             // Alpha falls from 1 through 0.5 to 0.1 between the corners, so colour and opacity
             // both change from pixel to pixel.
             l.AddTriangles(Triangle({0, 0}, {160, 10}, {40, 120}, {1, 0, 0, 1}, {0, 1, 0, 0.5f},
                                     {0, 0, 1, 0.1f}));
         }},
        {"textured gradient",
         [&](DrawList& l) {
             l.AddTriangles(Triangle({0, 0}, {160, 10}, {40, 120}, {1, 0, 0, 1}, {0, 1, 0, 0.5f},
                                     {0, 0, 1, 0.1f}),
                            "checker");
         }},
        {"additive",
         [&](DrawList& l) {
             l.AddRect({0, 0, 100, 100}, glass);
             std::vector<DrawVertex> quad;
             const glm::vec2 c[4] = {{10, 10}, {90, 10}, {90, 90}, {10, 90}};
             // Corner positions divided by 100 give texture coordinates from 0.1 to 0.9. The same
             // quad is then added twice, first plain and then textured.
             for (int i : {0, 1, 2, 0, 2, 3}) quad.push_back({c[i], glass, {c[i] / 100.0f}});
             l.AddTriangles(quad, {}, BlendMode::Additive);
             l.AddTriangles(quad, "checker", BlendMode::Additive);
         }},
        {"clipped",
         [&](DrawList& l) {
             l.PushClip({20, 15, 60.5f, 50});
             l.AddCircle({60, 60}, 50, glass);
             // This clip lies outside both the outer clip and the 160 by 120 picture. The red
             // rectangle spans the whole picture, so a clip that failed to hide it would show at
             // once.
             l.PushClip({200, 200, 10, 10});
             l.AddRect({0, 0, 160, 120}, red);
             l.PopClip();
             l.PopClip();
         }},
        {"far outside",
         [&](DrawList& l) {
             // A triangle 18000 pixels wide over a picture of 160: the work must be cut to the
             // picture, and edge products near 18000 * 9000 = 162 million, before any sub-pixel
             // scaling, must not overflow.
             l.AddTriangles(Triangle({-9000, -50}, {9000, 40}, {80, 9000}, glass, glass, glass));
         }},
        {"text between",
         [&](DrawList& l) {
             l.AddRect({0, 0, 100, 50}, glass);
             // The text overlaps both translucent rectangles, so the picture changes if triangles
             // and text are not drawn in list order.
             l.AddText({{"Wave 3", {1, 1, 1, 1}}}, {5, 5, 100, 30}, 16);
             l.AddRect({10, 10, 60, 20}, {1, 1, 0, 0.5f});
         }},
    };
    size_t own = 0;
    for (const Case& c : cases) EXPECT_TRUE(SameAsSdl(c.fill, &own)) << c.name;
    // A floor on the sum over all cases, which shows that the rasteriser took a real share of the
    // triangles.
    EXPECT_GT(own, 100u);
}

TEST(SoftwareRasterizerTest, RandomListsMatchSdl) {
    std::mt19937 random(22);
    // The range overshoots the picture on all four sides, so many shapes are cut by its border.
    std::uniform_real_distribution<float> coordinate(-30.0f, 190.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto color = [&]() { return Color(unit(random), unit(random), unit(random), unit(random)); };
    size_t own = 0;
    for (int round = 0; round < 40; ++round) {
        // Draws from the shared generator and moves it on, so two calls in a row would give two
        // different lists. The caller below rewinds it before each call.
        auto fill = [&](DrawList& list) {
            for (int i = 0; i < 12; ++i) {
                const int kind = static_cast<int>(random() % 5);
                const std::string texture = random() % 2 ? "checker" : "";
                // Drawn for each shape but used only by the triangles of kind 1, where one in
                // three is additive on average.
                const BlendMode blend = random() % 3 == 0 ? BlendMode::Additive : BlendMode::Alpha;
                if (kind == 0) {
                    // Whole pixels make the upright rectangles SDL fills as rectangles.
                    const glm::vec4 rect{std::floor(coordinate(random)),
                                         std::floor(coordinate(random)), 10 + random() % 60,
                                         10 + random() % 50};
                    list.AddRect(rect, color(), texture);
                } else if (kind == 1) {
                    // Half the triangles start from plain white, and about half keep one colour on
                    // all corners while the others change the second corner, so flat and shaded
                    // triangles both occur.
                    const Color c = random() % 2 ? color() : Color(1);
                    std::vector<DrawVertex> tri = Triangle({coordinate(random), coordinate(random)},
                                                           {coordinate(random), coordinate(random)},
                                                           {coordinate(random), coordinate(random)},
                                                           c, random() % 2 ? c : color(), c);
                    list.AddTriangles(tri, texture, blend);
                } else if (kind == 2) {
                    list.AddCircle({coordinate(random), coordinate(random)}, 5 + unit(random) * 40,
                                   color(), random() % 2 ? 0.0f : 4.0f, 12);
                } else if (kind == 3) {
                    list.AddLine({{coordinate(random), coordinate(random)},
                                  {coordinate(random), coordinate(random)}},
                                 1 + unit(random) * 8, color());
                } else {
                    const glm::vec2 corner{coordinate(random), coordinate(random)};
                    // Upright like the rectangles of kind 0, but at fractional corners, and with a
                    // random share of the texture's width across it.
                    const glm::vec2 q[4] = {corner, corner + glm::vec2(30, 0),
                                            corner + glm::vec2(30, 20), corner + glm::vec2(0, 20)};
                    list.AddQuad(q, color(), texture, {0, 0, unit(random), 1});
                }
            }
        };
        // The same seed for both pictures of one round.
        const auto state = random;
        std::mt19937 replay = state;
        EXPECT_TRUE(SameAsSdl(
            [&](DrawList& list) {
                // Both calls rewind to the state saved for this round. After the second one the
                // generator stands past that list, so the next round starts from a new place.
                random = replay;
                fill(list);
            },
            &own))
            << "round " << round;
    }
    EXPECT_GT(own, 1000u);
}

// Every kind of triangle the rasteriser has its own loop for: added and blended, clear, faint
// and opaque, plain and textured, one colour, a colour per row and a colour per pixel, small
// and screen-sized, and runs of one colour over the same image with the corners' texels moving.
TEST(SoftwareRasterizerTest, EveryKindMatchesSdl) {
    std::mt19937 random(2022);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Times 255, 0.003 is 0.77 and 0.997 is 254.2, which round to 1 and 254: one step away from
    // clear and from opaque, where a shortcut for either could be taken wrongly.
    const float alphas[] = {0.0f, 1.0f, 0.003f, 0.45f, 0.997f};
    size_t own = 0;
    for (const BlendMode blend : {BlendMode::Alpha, BlendMode::Additive}) {
        for (const char* texture : {"", "checker", "speckle"}) {
            for (const float alpha : alphas) {
                for (int shading = 0; shading < 3; ++shading) {
                    // The smallest quads are a few pixels across; the largest, 220 by 176, exceed
                    // the picture both ways. With the loops around it this makes 2 * 3 * 5 * 3 * 3
                    // = 270 combinations.
                    for (const float size : {6.0f, 40.0f, 220.0f}) {
                        const auto state = random;
                        auto fill = [&](DrawList& list) {
                            // Works on a copy of the saved state, so each call repeats the same
                            // list and leaves the outer generator untouched.
                            std::mt19937 replay = state;
                            auto color = [&]() {
                                return Color(unit(replay), unit(replay), unit(replay), alpha);
                            };
                            // A translucent base goes under the quads, so they blend over
                            // something other than the cleared background.
                            list.AddRect({0, 0, 160, 120}, {0.3f, 0.2f, 0.1f, 0.6f});
                            const Color top = color();
                            // Shading 0 uses one colour throughout, 1 a top and a bottom colour,
                            // and 2 gives the far corner a third, so the colour then changes along
                            // a row as well.
                            const Color bottom = shading == 0 ? top : color();
                            for (int i = 0; i < 4; ++i) {
                                const glm::vec2 at{unit(replay) * 160 - 30,
                                                   unit(replay) * 120 - 30};
                                const glm::vec2 far = at + glm::vec2(size, size * 0.8f);
                                // A colour per row: the sky's gradient; per pixel: a third one.
                                const Color corner = shading == 2 ? color() : bottom;
                                const glm::vec2 uv0{unit(replay) * 0.5f, unit(replay) * 0.5f};
                                // The start lies within 0..0.5 and the step adds at most 0.5, so
                                // the coordinates stay within 0..1.
                                const glm::vec2 uv1 = uv0 + glm::vec2(0.5f) * unit(replay);
                                // Upright quads read each row of pixels from one row of
                                // texels; the others from several.
                                const float lean = i % 2 == 0 ? 0.0f : 3.0f;
                                // For odd i the second corner drops by 3 pixels and the fourth
                                // moves 3 to the left, which tilts the quad's sides.
                                const glm::vec2 second{far.x, at.y + lean};
                                const glm::vec2 fourth{at.x - lean, far.y};
                                const std::vector<DrawVertex> quad = {
                                    {at, top, uv0},     {second, top, {uv1.x, uv0.y}},
                                    {far, corner, uv1}, {at, top, uv0},
                                    {far, corner, uv1}, {fourth, bottom, {uv0.x, uv1.y}},
                                };
                                list.AddTriangles(quad, texture, blend);
                            }
                        };
                        EXPECT_TRUE(SameAsSdl(fill, &own))
                            << (blend == BlendMode::Additive ? "added" : "blended") << " texture '"
                            << texture << "' alpha " << alpha << " shading " << shading << " size "
                            << size;
                        // The callback never moves this generator, so without the skip each
                        // combination would repeat the same places and colours.
                        random.discard(100);
                    }
                }
            }
        }
    }
    // Four quads in each of 270 combinations put 2160 triangles into the lists, besides the base
    // rectangles; more than 1000 must have gone through the rasteriser itself.
    EXPECT_GT(own, 1000u);
}

}  // namespace
}  // namespace engine
