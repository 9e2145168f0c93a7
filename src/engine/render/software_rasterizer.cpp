#include "engine/render/software_rasterizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// SDL keeps vertices in pixels with one fractional bit.
constexpr int kFractionBits = 1;
constexpr int kOne = 1 << kFractionBits;
// Beyond this many pixels from the origin SDL's 32-bit edge arithmetic could overflow.
constexpr float kMaxCoordinate = 4096.0f;

struct Point {
    int x;
    int y;
};

struct Box {
    int x;
    int y;
    int w;
    int h;
};

int64_t Cross(Point a, Point b, int64_t cx, int64_t cy) {
    return int64_t(b.x - a.x) * (cy - a.y) - int64_t(b.y - a.y) * (cx - a.x);
}

// The fill rule: pixels on an edge belong to the triangle only on its top and left edges.
bool IsTopLeft(Point a, Point b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

Box Intersect(const Box& a, const Box& b) {
    const int x0 = std::max(a.x, b.x);
    const int y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w);
    const int y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
    int64_t q = n / d;
    if (n % d != 0 && n < 0) --q;
    return q;
}

// floor(n / d) for n = start + k * step at k = 0, 1, 2..., carried as quotient and remainder
// so no pixel divides.
struct SteppedQuotient {
    int64_t q = 0;
    int64_t r = 0;
    int64_t dq = 0;
    int64_t dr = 0;
    int64_t d = 1;

    void Start(int64_t n, int64_t step, int64_t divisor) {
        d = divisor;
        q = FloorDiv(n, d);
        r = n - q * d;
        dq = FloorDiv(step, d);
        dr = step - dq * d;
    }
    // Without a branch: the carry is as likely as not, so a branch would mispredict often.
    [[gnu::always_inline]] void Next() {
        r += dr;
        const int64_t carry = r >= d ? 1 : 0;
        r -= d & -carry;
        q += dq + carry;
    }
};

[[gnu::always_inline]] inline uint32_t Div255(uint32_t v) {
    return v / 255;
}

// One triangle set up for the row walk: edge values at the first pixel centre of the box,
// their steps along x and y, and the fill rule's biases.
struct Setup {
    Point d[3];
    int64_t area = 0;
    Box box{};
    int64_t row[3]{};
    int64_t stepX[3]{};
    int64_t stepY[3]{};
    int64_t bias[3]{};
};

// False when the triangle covers no pixel inside `clip`.
bool Prepare(const SDL_Vertex v[3], const SDL_Surface& target, const SDL_Rect& clip, Setup& s) {
    for (int i = 0; i < 3; ++i) {
        s.d[i] = {static_cast<int>(v[i].position.x) * kOne,
                  static_cast<int>(v[i].position.y) * kOne};
    }
    const Point* d = s.d;
    int64_t area = Cross(d[0], d[1], d[2].x, d[2].y);
    if (area == 0) return false;
    const int minX = std::min({d[0].x, d[1].x, d[2].x});
    const int maxX = std::max({d[0].x, d[1].x, d[2].x});
    const int minY = std::min({d[0].y, d[1].y, d[2].y});
    const int maxY = std::max({d[0].y, d[1].y, d[2].y});
    Box box{minX >> kFractionBits, minY >> kFractionBits, (maxX - minX) >> kFractionBits,
            (maxY - minY) >> kFractionBits};
    box = Intersect(box, {0, 0, target.w, target.h});
    box = Intersect(box, {clip.x, clip.y, clip.w, clip.h});
    if (box.w <= 0 || box.h <= 0) return false;
    const bool clockwise = area > 0;
    s.area = clockwise ? area : -area;
    s.box = box;
    const int64_t sign = clockwise ? 1 : -1;
    const int64_t px = int64_t(box.x) * kOne + kOne / 2;
    const int64_t py = int64_t(box.y) * kOne + kOne / 2;
    const int corner[3][2] = {{1, 2}, {2, 0}, {0, 1}};
    for (int i = 0; i < 3; ++i) {
        const Point a = d[corner[i][0]];
        const Point b = d[corner[i][1]];
        s.row[i] = sign * Cross(a, b, px, py);
        s.stepX[i] = sign * int64_t(a.y - b.y) * kOne;
        s.stepY[i] = sign * int64_t(b.x - a.x) * kOne;
        s.bias[i] = IsTopLeft(a, b, clockwise) ? 0 : -1;
    }
    return true;
}

// Calls span(row, lo, hi, w) for each row's run of covered pixels, w being the edge values at
// its first pixel, so the span keeps what it carries in registers.
//
// A covered pixel has base + x * step >= 0 on every edge, base growing by the edge's stepY a
// row. A rising edge bounds the run from the left at ceil(-base / step), a falling one from
// the right at floor(base / -step), each carried from row to row as a stepped quotient so no
// row divides; a level edge only decides which rows have pixels at all. A triangle has at most
// two edges on each side; an absent one bounds nothing.
template <class Span>
void WalkSpans(SDL_Surface& target, const Setup& s, Span&& span) {
    constexpr int64_t kFar = int64_t(1) << 60;
    SteppedQuotient left[2];
    SteppedQuotient right[2];
    left[0].q = left[1].q = -kFar;
    right[0].q = right[1].q = kFar;
    int lefts = 0;
    int rights = 0;
    int64_t firstRow = 0;
    int64_t endRow = s.box.h;
    for (int i = 0; i < 3; ++i) {
        const int64_t base = s.row[i] + s.bias[i];
        const int64_t step = s.stepX[i];
        const int64_t stepY = s.stepY[i];
        if (step > 0) {
            left[lefts++].Start(-base + step - 1, -stepY, step);
        } else if (step < 0) {
            right[rights++].Start(base, stepY, -step);
        } else if (stepY > 0) {
            if (base < 0) firstRow = std::max(firstRow, (-base + stepY - 1) / stepY);
        } else if (stepY < 0) {
            endRow = base < 0 ? 0 : std::min(endRow, base / -stepY + 1);
        } else if (base < 0) {
            return;
        }
    }
    int64_t row[3] = {s.row[0], s.row[1], s.row[2]};
    auto nextRow = [&]() {
        for (int i = 0; i < 3; ++i) row[i] += s.stepY[i];
        left[0].Next();
        left[1].Next();
        right[0].Next();
        right[1].Next();
    };
    for (int64_t y = 0; y < firstRow && y < endRow; ++y) nextRow();
    auto* base = static_cast<uint8_t*>(target.pixels);
    const int64_t last = s.box.w - 1;
    for (int64_t y = firstRow; y < endRow; ++y) {
        const int64_t lo = std::max(std::max(int64_t(0), left[0].q), left[1].q);
        const int64_t hi = std::min(std::min(last, right[0].q), right[1].q);
        if (lo <= hi) {
            auto* pixels =
                reinterpret_cast<uint32_t*>(base + size_t(s.box.y + y) * target.pitch) + s.box.x;
            const int64_t w[3] = {row[0] + lo * s.stepX[0], row[1] + lo * s.stepX[1],
                                  row[2] + lo * s.stepX[2]};
            span(pixels, lo, hi, w);
        }
        nextRow();
    }
}

// One value mixed from the three corners' (a colour channel, a texture coordinate) at each
// pixel of a span, truncated as SDL truncates it. How it steps along a row is worked out once
// a triangle; where each span starts costs one division.
struct Interpolant {
    int64_t k[3] = {};
    SteppedQuotient step;

    Interpolant() = default;
    Interpolant(const Setup& s, int64_t k0, int64_t k1, int64_t k2) : k{k0, k1, k2} {
        step.Start(0, s.stepX[0] * k0 + s.stepX[1] * k1 + s.stepX[2] * k2, s.area);
    }
    [[gnu::always_inline]] SteppedQuotient At(const int64_t w[3]) const {
        SteppedQuotient q = step;
        const int64_t n = w[0] * k[0] + w[1] * k[1] + w[2] * k[2];
        q.q = FloorDiv(n, q.d);
        q.r = n - q.q * q.d;
        return q;
    }
};

Interpolant Channel(const Setup& s, const SDL_Color c[3], Uint8 SDL_Color::*field) {
    return Interpolant(s, c[0].*field, c[1].*field, c[2].*field);
}

bool SameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The vertex colours: the first vertex's for every pixel when all three agree, otherwise mixed
// per pixel (Channel) as SDL mixes them, truncated.
struct Shade {
    bool uniform = true;
    SDL_Color c[3];
    uint32_t r = 0, g = 0, b = 0, a = 0;

    void Init(const SDL_Vertex v[3]) {
        for (int i = 0; i < 3; ++i) c[i] = v[i].color;
        uniform = SameColor(c[0], c[1]) && SameColor(c[1], c[2]);
        r = c[0].r;
        g = c[0].g;
        b = c[0].b;
        a = c[0].a;
    }
};

[[gnu::always_inline]] inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Untextured, blended by alpha: SDL fills a scratch surface and blends it in with a blitter
// that divides by 256, copying opaque pixels and skipping clear ones.
[[gnu::always_inline]] inline uint32_t BlendFill(uint32_t dst, uint32_t r, uint32_t g, uint32_t b,
                                                 uint32_t a) {
    if (a == 0) return dst;
    if (a == 255) return Pack(255, r, g, b);
    const uint32_t keep = 255 - a;
    auto mix = [&](uint32_t s, uint32_t d) { return ((s * a) >> 8) + ((d * keep) >> 8); };
    return Pack(mix(255, dst >> 24), mix(r, (dst >> 16) & 255), mix(g, (dst >> 8) & 255),
                mix(b, dst & 255));
}

[[gnu::always_inline]] inline uint32_t AddColor(uint32_t dst, uint32_t r, uint32_t g, uint32_t b) {
    const uint32_t dr = std::min(255u, r + ((dst >> 16) & 255));
    const uint32_t dg = std::min(255u, g + ((dst >> 8) & 255));
    const uint32_t db = std::min(255u, b + (dst & 255));
    return (dst & 0xff000000u) | (dr << 16) | (dg << 8) | db;
}

// floor(keep * channel / 255) for the four channels of `d` at once, two to a multiply: each
// product fits its 16-bit lane, and (x + 1 + x / 256) / 256 is x / 255 for every such x.
[[gnu::always_inline]] inline uint32_t ScaleChannels(uint32_t d, uint32_t keep) {
    auto lanes = [keep](uint32_t pair) {
        const uint32_t x = pair * keep;
        return ((x + 0x00010001u + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    };
    return lanes(d & 0x00ff00ffu) | (lanes((d >> 8) & 0x00ff00ffu) << 8);
}

// Spans of one colour, the bulk of every fill: four pixels at a time where the machine has
// 128-bit integer vectors, with the same arithmetic per channel as one at a time. Each
// operation gives a pixel's new value from its old one alone.

#if defined(__SSE2__)
using Pixels4 = __m128i;
#endif

// Adds a colour (alpha byte clear) to each pixel, saturating, keeping its alpha.
struct AddOp {
    uint32_t add;
    [[gnu::always_inline]] uint32_t One(uint32_t d) const {
        return AddColor(d, (add >> 16) & 255, (add >> 8) & 255, add & 255);
    }
#if defined(__SSE2__)
    Pixels4 addAll = _mm_set1_epi32(static_cast<int>(add));
    [[gnu::always_inline]] Pixels4 Four(Pixels4 d) const {
        return _mm_adds_epu8(d, addAll);
    }
#endif
};

// Sets each pixel to one opaque colour.
struct FillOp {
    uint32_t color;
    [[gnu::always_inline]] uint32_t One(uint32_t) const { return color; }
#if defined(__SSE2__)
    Pixels4 colorAll = _mm_set1_epi32(static_cast<int>(color));
    [[gnu::always_inline]] Pixels4 Four(Pixels4) const {
        return colorAll;
    }
#endif
};

// Blends (r, g, b) at alpha 0 < a < 255 over each pixel, as SDL's fill blitter does (each
// channel s * a / 256 + d * (255 - a) / 256, both truncated). The two terms never sum past
// 255, so bytes add without carrying into their neighbours.
struct BlendOp {
    uint32_t keep;
    uint32_t source;
    BlendOp(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
        : keep(255 - a), source(Pack((255 * a) >> 8, (r * a) >> 8, (g * a) >> 8, (b * a) >> 8)) {}
    [[gnu::always_inline]] uint32_t One(uint32_t d) const {
        return source + Pack(((d >> 24) * keep) >> 8, (((d >> 16) & 255) * keep) >> 8,
                             (((d >> 8) & 255) * keep) >> 8, ((d & 255) * keep) >> 8);
    }
#if defined(__SSE2__)
    Pixels4 sourceAll = _mm_set1_epi32(static_cast<int>(source));
    Pixels4 factor = _mm_set1_epi16(static_cast<short>(keep));
    [[gnu::always_inline]] Pixels4 Four(Pixels4 d) const {
        const __m128i zero = _mm_setzero_si128();
        const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), factor), 8);
        const __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), factor), 8);
        return _mm_add_epi8(_mm_packus_epi16(low, high), sourceAll);
    }
#endif
};

// Blends a premultiplied colour (alpha 0 < a < 255 in its top byte) over each pixel as
// SDL's texture blitter does: each channel c + d * (255 - a) / 255, truncated.
struct PremultipliedOp {
    uint32_t value;
    uint32_t keep = 255 - (value >> 24);
    [[gnu::always_inline]] uint32_t One(uint32_t d) const { return value + ScaleChannels(d, keep); }
#if defined(__SSE2__)
    // x * 0x8081 >> 23 is x / 255 for every 16-bit x.
    Pixels4 valueAll = _mm_set1_epi32(static_cast<int>(value));
    Pixels4 factor = _mm_set1_epi16(static_cast<short>(keep));
    [[gnu::always_inline]] Pixels4 Four(Pixels4 d) const {
        const __m128i zero = _mm_setzero_si128();
        const __m128i magic = _mm_set1_epi16(static_cast<short>(0x8081));
        auto scale = [&](__m128i lanes) {
            return _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(lanes, factor), magic), 7);
        };
        const __m128i low = scale(_mm_unpacklo_epi8(d, zero));
        const __m128i high = scale(_mm_unpackhi_epi8(d, zero));
        return _mm_add_epi8(_mm_packus_epi16(low, high), valueAll);
    }
#endif
};

// Applies `op` to the n pixels at p. A span of four or more works out its last four pixels
// from their old values first and stores them last, so no pixel is left to a slower loop and
// none is changed twice.
template <class Op>
[[gnu::always_inline]] inline void RunSpan(const Op& op, uint32_t* p, int64_t n) {
#if defined(__SSE2__)
    if (n >= 4) {
        __m128i* tail = reinterpret_cast<__m128i*>(p + n - 4);
        const __m128i last = op.Four(_mm_loadu_si128(tail));
        for (int64_t x = 0; x + 4 < n; x += 4) {
            __m128i* at = reinterpret_cast<__m128i*>(p + x);
            _mm_storeu_si128(at, op.Four(_mm_loadu_si128(at)));
        }
        _mm_storeu_si128(tail, last);
        return;
    }
#endif
    for (int64_t x = 0; x < n; ++x) p[x] = op.One(p[x]);
}

// Calls run(op) with the operation a span of one colour takes, added or blended: what
// BlendFill and AddColor give each of its pixels; nothing for a colour that changes nothing.
template <class Run>
[[gnu::always_inline]] inline void WithColorOp(uint32_t r, uint32_t g, uint32_t b, uint32_t a,
                                               bool additive, Run&& run) {
    if (additive) {
        if (a == 0) return;
        if (a < 255) {
            run(AddOp{Pack(0, Div255(r * a), Div255(g * a), Div255(b * a))});
        } else {
            run(AddOp{Pack(0, r, g, b)});
        }
    } else if (a == 255) {
        run(FillOp{Pack(255, r, g, b)});
    } else if (a != 0) {
        run(BlendOp(r, g, b, a));
    }
}

void ColorSpan(uint32_t* p, int64_t n, uint32_t r, uint32_t g, uint32_t b, uint32_t a,
               bool additive) {
    if (n <= 0) return;
    WithColorOp(r, g, b, a, additive, [&](const auto& op) { RunSpan(op, p, n); });
}

void FillTriangle(SDL_Surface& target, Setup& s, const SDL_Vertex v[3], BlendMode blend) {
    Shade shade;
    shade.Init(v);
    const bool additive = blend == BlendMode::Additive;
    if (shade.uniform) {
        const uint32_t r = shade.r, g = shade.g, b = shade.b, a = shade.a;
        WithColorOp(r, g, b, a, additive, [&](const auto& op) {
            WalkSpans(target, s, [&](uint32_t* row, int64_t lo, int64_t hi, const int64_t*) {
                RunSpan(op, row + lo, hi - lo + 1);
            });
        });
        return;
    }
    const Interpolant red = Channel(s, shade.c, &SDL_Color::r);
    const Interpolant green = Channel(s, shade.c, &SDL_Color::g);
    const Interpolant blue = Channel(s, shade.c, &SDL_Color::b);
    const Interpolant alpha = Channel(s, shade.c, &SDL_Color::a);
    WalkSpans(target, s, [&](uint32_t* row, int64_t lo, int64_t hi, const int64_t* w) {
        SteppedQuotient r = red.At(w);
        SteppedQuotient g = green.At(w);
        SteppedQuotient b = blue.At(w);
        SteppedQuotient a = alpha.At(w);
        // A gradient across the rows only (the sky's) is one colour along each row.
        if (r.dq == 0 && r.dr == 0 && g.dq == 0 && g.dr == 0 && b.dq == 0 && b.dr == 0 &&
            a.dq == 0 && a.dr == 0) {
            ColorSpan(row + lo, hi - lo + 1, static_cast<uint32_t>(r.q), static_cast<uint32_t>(g.q),
                      static_cast<uint32_t>(b.q), static_cast<uint32_t>(a.q), additive);
            return;
        }
        for (int64_t x = lo; x <= hi; ++x) {
            const uint32_t cr = static_cast<uint32_t>(r.q), cg = static_cast<uint32_t>(g.q),
                           cb = static_cast<uint32_t>(b.q), ca = static_cast<uint32_t>(a.q);
            uint32_t& px = row[x];
            if (additive) {
                px = ca < 255 ? AddColor(px, Div255(cr * ca), Div255(cg * ca), Div255(cb * ca))
                              : AddColor(px, cr, cg, cb);
            } else {
                px = BlendFill(px, cr, cg, cb, ca);
            }
            r.Next();
            g.Next();
            b.Next();
            a.Next();
        }
    });
}

// One textured pixel: the texel at (u, v), modulated by the colour (r, g, b, a), premultiplied,
// then added or blended.
struct Texel {
    uint32_t r, g, b, a;
};

// The colour of the texel modulated by (mr, mg, mb, ma) and premultiplied; a clear texel's
// colour is left unworked, as nothing draws it.
template <bool ModulateColor, bool ModulateAlpha>
[[gnu::always_inline]] inline Texel PremultipliedTexel(const uint8_t* texel, uint32_t mr,
                                                       uint32_t mg, uint32_t mb, uint32_t ma) {
    Texel t{texel[0], texel[1], texel[2], texel[3]};
    if constexpr (ModulateAlpha) t.a = Div255(t.a * ma);
    if (t.a == 0) return t;
    if constexpr (ModulateColor) {
        t.r = Div255(t.r * mr);
        t.g = Div255(t.g * mg);
        t.b = Div255(t.b * mb);
    }
    if (t.a < 255) {
        t.r = Div255(t.r * t.a);
        t.g = Div255(t.g * t.a);
        t.b = Div255(t.b * t.a);
    }
    return t;
}

template <bool Additive, bool ModulateColor, bool ModulateAlpha>
[[gnu::always_inline]] inline void TexturePixel(uint32_t& px, const uint8_t* texel, uint32_t mr,
                                                uint32_t mg, uint32_t mb, uint32_t ma) {
    const auto [r, g, b, a] =
        PremultipliedTexel<ModulateColor, ModulateAlpha>(texel, mr, mg, mb, ma);
    // A clear texel leaves the pixel as it is, added or blended.
    if (a == 0) return;
    const uint32_t d = px;
    if constexpr (Additive) {
        px = AddColor(d, r, g, b);
    } else {
        const uint32_t keep = 255 - a;
        px = Pack(a + Div255(keep * (d >> 24)), r + Div255(keep * ((d >> 16) & 255)),
                  g + Div255(keep * ((d >> 8) & 255)), b + Div255(keep * (d & 255)));
    }
}

using TexelTable = SoftwareRasterizer::TexelTable;

// What TexturePixel takes from one texel under one colour: the premultiplied colour to add
// (alpha byte clear) or to blend (with its alpha); 0 for a texel that leaves the pixel as it is.
template <bool ModulateColor, bool ModulateAlpha>
void FillTexelTable(TexelTable& table, const Image& image, uint32_t mr, uint32_t mg, uint32_t mb,
                    uint32_t ma) {
    table.values.resize(size_t(table.width) * size_t(table.height));
    const size_t stride = size_t(image.width) * 4;
    uint32_t* out = table.values.data();
    for (int v = 0; v < table.height; ++v) {
        const uint8_t* texel =
            image.rgba.data() + size_t(table.v0 + v) * stride + size_t(table.u0) * 4;
        for (int u = 0; u < table.width; ++u, texel += 4) {
            const auto [r, g, b, a] =
                PremultipliedTexel<ModulateColor, ModulateAlpha>(texel, mr, mg, mb, ma);
            *out++ = a == 0 ? 0u : Pack(table.additive ? 0 : a, r, g, b);
        }
    }
}

// Whether `table` already holds the texels [u0, u1] x [v0, v1] of `image` under `color`.
bool TableHolds(const TexelTable& table, const Image& image, const SDL_Color& color, bool additive,
                int u0, int v0, int u1, int v1) {
    return table.image == &image && table.color == Pack(color.a, color.r, color.g, color.b) &&
           table.additive == additive && table.u0 <= u0 && table.v0 <= v0 &&
           table.u0 + table.width > u1 && table.v0 + table.height > v1;
}

// Makes `table` hold the texels [u0, u1] x [v0, v1] of `image` under `color`, keeping what it
// holds when that is already so.
void PrepareTexelTable(TexelTable& table, const Image& image, const SDL_Color& color, bool additive,
                       int u0, int v0, int u1, int v1) {
    if (TableHolds(table, image, color, additive, u0, v0, u1, v1)) return;
    const uint32_t packed = Pack(color.a, color.r, color.g, color.b);
    table.image = &image;
    table.color = packed;
    table.additive = additive;
    table.u0 = u0;
    table.v0 = v0;
    table.width = u1 - u0 + 1;
    table.height = v1 - v0 + 1;
    const bool modulateColor = color.r != 255 || color.g != 255 || color.b != 255;
    const bool modulateAlpha = color.a != 255;
    const uint32_t r = color.r, g = color.g, b = color.b, a = color.a;
    if (modulateColor && modulateAlpha) {
        FillTexelTable<true, true>(table, image, r, g, b, a);
    } else if (modulateColor) {
        FillTexelTable<true, false>(table, image, r, g, b, a);
    } else if (modulateAlpha) {
        FillTexelTable<false, true>(table, image, r, g, b, a);
    } else {
        FillTexelTable<false, false>(table, image, r, g, b, a);
    }
}

// One pixel from a texel table entry, as TexturePixel draws it: premultiplied channels never
// pass 255 - keep, so the blended sum adds without carries.
template <bool Additive>
[[gnu::always_inline]] inline void TablePixel(uint32_t& px, uint32_t value) {
    if constexpr (Additive) {
        px = AddColor(px, (value >> 16) & 255, (value >> 8) & 255, value & 255);
    } else {
        const uint32_t a = value >> 24;
        if (a == 0) return;
        px = a == 255 ? value : value + ScaleChannels(px, 255 - a);
    }
}

// A span of a triangle of one colour through its texel table.
template <bool Additive>
void TableSpan(uint32_t* row, int64_t lo, int64_t hi, SteppedQuotient& u, SteppedQuotient& w,
               const TexelTable& table) {
    const uint32_t* values = table.values.data();
    const int64_t width = table.width;
    const int64_t offset = int64_t(table.v0) * width + table.u0;
    auto next = [&]() {
        const uint32_t value = values[w.q * width + u.q - offset];
        u.Next();
        w.Next();
        return value;
    };
    int64_t x = lo;
    // A row along which the image is read on one line and magnified (every upright quad
    // drawn larger than its image) takes each texel for a run of pixels: the run ends where
    // the carried remainder next reaches the divisor. After the first run the remainder is
    // below one step, so each run is `full` pixels or one fewer.
    if (w.dq == 0 && w.dr == 0 && u.dq == 0) {
        const int64_t line = w.q * width - offset;
        const int64_t full = u.dr == 0 ? 0 : (u.d + u.dr - 1) / u.dr;
        bool first = true;
        while (x <= hi) {
            const uint32_t value = values[line + u.q];
            const int64_t left = hi - x + 1;
            int64_t run = left;
            if (u.dr != 0) {
                if (first) {
                    run = (u.d - u.r + u.dr - 1) / u.dr;
                    first = false;
                } else {
                    run = u.r + (full - 1) * u.dr >= u.d ? full - 1 : full;
                }
            }
            const int64_t n = std::min(run, left);
            uint32_t* p = row + x;
            if constexpr (Additive) {
                if (value != 0) RunSpan(AddOp{value}, p, n);
            } else if (const uint32_t a = value >> 24; a == 255) {
                RunSpan(FillOp{value}, p, n);
            } else if (a != 0) {
                RunSpan(PremultipliedOp{value}, p, n);
            }
            x += n;
            if (n == run) {
                u.q += 1;
                u.r += run * u.dr - u.d;
            }
        }
        return;
    }
#if defined(__SSE2__)
    if constexpr (Additive) {
        for (; x + 4 <= hi + 1; x += 4) {
            const uint32_t t0 = next(), t1 = next(), t2 = next(), t3 = next();
            __m128i* at = reinterpret_cast<__m128i*>(row + x);
            const __m128i add = _mm_set_epi32(static_cast<int>(t3), static_cast<int>(t2),
                                              static_cast<int>(t1), static_cast<int>(t0));
            _mm_storeu_si128(at, _mm_adds_epu8(_mm_loadu_si128(at), add));
        }
    }
#endif
    for (; x <= hi; ++x) TablePixel<Additive>(row[x], next());
}

// Textured: SDL's per-pixel path, which modulates by the vertex colour, premultiplies, then
// blends or adds dividing by 255.
bool TextureTriangle(SDL_Surface& target, Setup& s, const SDL_Vertex v[3], const Image& image,
                     BlendMode blend, TexelTable& table) {
    Point t[3];
    for (int i = 0; i < 3; ++i) {
        // Coordinates far outside the image are refused below anyway; these never convert.
        if (!(std::abs(v[i].tex_coord.x) <= 1024.0f) || !(std::abs(v[i].tex_coord.y) <= 1024.0f)) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        t[i] = {static_cast<int>(v[i].tex_coord.x * static_cast<float>(image.width)),
                static_cast<int>(v[i].tex_coord.y * static_cast<float>(image.height))};
    }
    // The interpolation reaches its largest coordinates, so those step back by one texel.
    const int maxU = std::max({t[0].x, t[1].x, t[2].x});
    const int maxV = std::max({t[0].y, t[1].y, t[2].y});
    const bool wide = maxU > std::min({t[0].x, t[1].x, t[2].x});
    const bool tall = maxV > std::min({t[0].y, t[1].y, t[2].y});
    for (Point& p : t) {
        if (wide && p.x == maxU) --p.x;
        if (tall && p.y == maxV) --p.y;
        if (p.x < 0 || p.y < 0 || p.x >= image.width || p.y >= image.height) return false;
        if (int64_t(p.x) * s.area > std::numeric_limits<int32_t>::max() ||
            int64_t(p.y) * s.area > std::numeric_limits<int32_t>::max()) {
            return false;
        }
    }
    Shade shade;
    shade.Init(v);
    const Interpolant across(s, t[0].x, t[1].x, t[2].x);
    const Interpolant down(s, t[0].y, t[1].y, t[2].y);
    const int u0 = std::min({t[0].x, t[1].x, t[2].x});
    const int v0 = std::min({t[0].y, t[1].y, t[2].y});
    const int u1 = std::max({t[0].x, t[1].x, t[2].x});
    const int v1 = std::max({t[0].y, t[1].y, t[2].y});
    // Every pixel reads a texel inside the corners' rectangle (its coordinates are weighted
    // means of theirs), so a table of that rectangle pays once the triangle is larger, or
    // at once when the last triangle left it (the second half of a quad).
    const int64_t texelCount = int64_t(u1 - u0 + 1) * (v1 - v0 + 1);
    const bool additive = blend == BlendMode::Additive;
    if (shade.uniform && (int64_t(s.box.w) * s.box.h >= 2 * texelCount ||
                          TableHolds(table, image, shade.c[0], additive, u0, v0, u1, v1))) {
        PrepareTexelTable(table, image, shade.c[0], additive, u0, v0, u1, v1);
        WalkSpans(target, s, [&](uint32_t* row, int64_t lo, int64_t hi, const int64_t* e) {
            SteppedQuotient u = across.At(e);
            SteppedQuotient w = down.At(e);
            if (additive) {
                TableSpan<true>(row, lo, hi, u, w, table);
            } else {
                TableSpan<false>(row, lo, hi, u, w, table);
            }
        });
        return true;
    }
    bool modulateColor = false;
    bool modulateAlpha = false;
    for (int i = 0; i < 3; ++i) {
        const SDL_Color& c = v[i].color;
        modulateColor = modulateColor || c.r != 255 || c.g != 255 || c.b != 255;
        modulateAlpha = modulateAlpha || c.a != 255;
    }
    const uint8_t* texels = image.rgba.data();
    const size_t stride = size_t(image.width) * 4;
    // Only mixed colours are interpolated.
    auto channel = [&](Uint8 SDL_Color::*field) {
        return shade.uniform ? Interpolant() : Channel(s, shade.c, field);
    };
    const Interpolant red = channel(&SDL_Color::r);
    const Interpolant green = channel(&SDL_Color::g);
    const Interpolant blue = channel(&SDL_Color::b);
    const Interpolant alpha = channel(&SDL_Color::a);
    // Each combination gets its own loop, free of per-pixel tests of what holds for the
    // whole triangle.
    auto run = [&](auto uniformType, auto additiveType, auto colorType, auto alphaType) {
        constexpr bool kUniform = decltype(uniformType)::value;
        constexpr bool kAdditive = decltype(additiveType)::value;
        constexpr bool kColor = decltype(colorType)::value;
        constexpr bool kAlpha = decltype(alphaType)::value;
        WalkSpans(target, s, [&](uint32_t* row, int64_t lo, int64_t hi, const int64_t* e) {
            SteppedQuotient u = across.At(e);
            SteppedQuotient w = down.At(e);
            if constexpr (kUniform) {
                const uint32_t mr = shade.r, mg = shade.g, mb = shade.b, ma = shade.a;
                for (int64_t x = lo; x <= hi; ++x) {
                    TexturePixel<kAdditive, kColor, kAlpha>(
                        row[x], texels + size_t(w.q) * stride + size_t(u.q) * 4, mr, mg, mb, ma);
                    u.Next();
                    w.Next();
                }
            } else {
                SteppedQuotient r = red.At(e);
                SteppedQuotient g = green.At(e);
                SteppedQuotient b = blue.At(e);
                SteppedQuotient a = alpha.At(e);
                for (int64_t x = lo; x <= hi; ++x) {
                    TexturePixel<kAdditive, kColor, kAlpha>(
                        row[x], texels + size_t(w.q) * stride + size_t(u.q) * 4,
                        static_cast<uint32_t>(r.q), static_cast<uint32_t>(g.q),
                        static_cast<uint32_t>(b.q), static_cast<uint32_t>(a.q));
                    u.Next();
                    w.Next();
                    r.Next();
                    g.Next();
                    b.Next();
                    a.Next();
                }
            }
        });
    };
    auto withAlpha = [&](auto uniform, auto additive, auto modulateC) {
        if (modulateAlpha) {
            run(uniform, additive, modulateC, std::true_type{});
        } else {
            run(uniform, additive, modulateC, std::false_type{});
        }
    };
    auto withColor = [&](auto uniform, auto additive) {
        if (modulateColor) {
            withAlpha(uniform, additive, std::true_type{});
        } else {
            withAlpha(uniform, additive, std::false_type{});
        }
    };
    auto withBlend = [&](auto uniform) {
        if (blend == BlendMode::Additive) {
            withColor(uniform, std::true_type{});
        } else {
            withColor(uniform, std::false_type{});
        }
    };
    if (shade.uniform) {
        withBlend(std::true_type{});
    } else {
        withBlend(std::false_type{});
    }
    return true;
}

}  // namespace

bool SoftwareRasterizer::Draw(SDL_Surface& target, const SDL_Rect& clip,
                              const SDL_Vertex vertices[3], const Image* texture, BlendMode blend) {
    if (!Supports(target)) return false;
    for (int i = 0; i < 3; ++i) {
        if (!(std::abs(vertices[i].position.x) <= kMaxCoordinate) ||
            !(std::abs(vertices[i].position.y) <= kMaxCoordinate)) {
            return false;
        }
    }
    Setup setup;
    if (!Prepare(vertices, target, clip, setup)) return true;
    if (texture == nullptr) {
        FillTriangle(target, setup, vertices, blend);
        return true;
    }
    return TextureTriangle(target, setup, vertices, *texture, blend, table_);
}

bool SoftwareRasterizer::MatchesSdl() {
    constexpr int kSize = 48;
    SDL_Surface* ours =
        SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* theirs =
        SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = theirs != nullptr ? SDL_CreateSoftwareRenderer(theirs) : nullptr;
    Image image(8, 8);
    uint32_t seed = 12345u;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (uint8_t& channel : image.rgba) channel = static_cast<uint8_t>(next());
    SDL_Surface* pixels =
        SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), 8, 8, 32, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* texture = renderer != nullptr && pixels != nullptr
                               ? SDL_CreateTextureFromSurface(renderer, pixels)
                               : nullptr;
    SoftwareRasterizer rasterizer;
    bool same = ours != nullptr && texture != nullptr;
    if (same) {
        for (int i = 0; i < kSize * kSize; ++i) {
            const uint32_t value = next() | (i % 3 == 0 ? 0xff000000u : 0u);
            static_cast<uint32_t*>(ours->pixels)[i] = value;
            static_cast<uint32_t*>(theirs->pixels)[i] = value;
        }
        const SDL_Rect clip{0, 0, kSize, kSize};
        // Every kind the back end draws: plain and textured, one colour and three, blended
        // and added, opaque and translucent.
        for (int kind = 0; kind < 64 && same; ++kind) {
            SDL_Vertex tri[3];
            const bool uniform = kind % 2 == 0;
            const SDL_Color base{static_cast<Uint8>(next()), static_cast<Uint8>(next()),
                                 static_cast<Uint8>(next()),
                                 static_cast<Uint8>(kind % 8 == 0 ? 255 : next())};
            for (SDL_Vertex& vertex : tri) {
                vertex.position = {static_cast<float>(next() % 640) / 10.0f - 8.0f,
                                   static_cast<float>(next() % 640) / 10.0f - 8.0f};
                vertex.color =
                    uniform ? base
                            : SDL_Color{static_cast<Uint8>(next()), static_cast<Uint8>(next()),
                                        static_cast<Uint8>(next()), static_cast<Uint8>(next())};
                vertex.tex_coord = {static_cast<float>(next() % 1000) / 1000.0f,
                                    static_cast<float>(next() % 1000) / 1000.0f};
            }
            const bool textured = (kind / 2) % 2 == 1;
            const BlendMode blend = (kind / 4) % 2 == 1 ? BlendMode::Additive : BlendMode::Alpha;
            const SDL_BlendMode mode =
                blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
            if (textured) {
                SDL_SetTextureBlendMode(texture, mode);
            } else {
                SDL_SetRenderDrawBlendMode(renderer, mode);
            }
            SDL_RenderGeometry(renderer, textured ? texture : nullptr, tri, 3, nullptr, 0);
            SDL_RenderFlush(renderer);
            same = rasterizer.Draw(*ours, clip, tri, textured ? &image : nullptr, blend);
            same =
                same && std::memcmp(ours->pixels, theirs->pixels, size_t(kSize) * kSize * 4) == 0;
        }
    }
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (pixels != nullptr) SDL_FreeSurface(pixels);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (theirs != nullptr) SDL_FreeSurface(theirs);
    if (ours != nullptr) SDL_FreeSurface(ours);
    return same;
}

}  // namespace engine
