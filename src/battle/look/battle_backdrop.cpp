/*
 * Reads the colour palettes of the campaign and paints the sky behind a battle from one of them.
 * Draw builds three batches in screen pixels: the gradient, then the nebulae and the stars, both
 * added as light on top. They share vertices_ as scratch space, so each batch goes to the draw
 * list before the next clear. The star list is made once in OnCreated; the palette is looked up
 * anew from backgroundId on each draw, so SetBackground takes effect without rebuilding anything.
 */
#include "battle/look/battle_backdrop.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera_view.h"
#include "engine/services/assets.h"
#include "engine/services/json_util.h"

engine::Ref<BattleBackdrop> BattleBackdrop::instance;

namespace {

using engine::Color;

constexpr int kStarCount = 260;
constexpr float kPi = 3.14159265358979f;

// A missing key keeps the whole fallback, but a colour of three numbers gets alpha 1, not the
// fallback's alpha: nebulaA written as [0.25, 0.5, 0.85] turns opaque instead of staying at 0.2.
Color ReadColor(const engine::FieldReader& entry, std::string_view key, const Color& fallback) {
    if (!entry.Has(key)) return fallback;
    const std::vector<float> c = entry.FloatList(key);
    if (c.size() != 3 && c.size() != 4) entry.Field(key).Fail("expected 3 or 4 numbers");
    for (float v : c) {
        if (v < 0.0f || v > 1.0f) entry.Field(key).Fail("colour channels lie in 0..1");
    }
    return {c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0f};
}

// A repeatable value in 0..1: the sky is the same in every run and every picture.
float Hash(uint32_t i, uint32_t salt) {
    // Unsigned arithmetic wraps by definition, which the mixing relies on. The low 24 bits fit a
    // float exactly, and dividing by 2^24 - 1 makes both 0 and 1 reachable. Each salt gives a star
    // another independent-looking value.
    uint32_t h = i * 747796405u + salt * 2891336453u + 12345u;
    h ^= h >> 16;
    h *= 2246822519u;
    h ^= h >> 13;
    h *= 3266489917u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffffu) / 16777215.0f;
}

void Quad(std::vector<engine::DrawVertex>& out, glm::vec2 a, glm::vec2 b, const Color& top,
          const Color& bottom, glm::vec4 uv = {0.0f, 0.0f, 1.0f, 1.0f}) {
    const engine::DrawVertex tl{{a.x, a.y}, top, {uv.x, uv.y}};
    const engine::DrawVertex tr{{b.x, a.y}, top, {uv.z, uv.y}};
    const engine::DrawVertex br{{b.x, b.y}, bottom, {uv.z, uv.w}};
    const engine::DrawVertex bl{{a.x, b.y}, bottom, {uv.x, uv.w}};
    out.insert(out.end(), {tl, tr, br, tl, br, bl});
}

}  // namespace

BackdropPalettes BackdropPalettes::FromJson(const engine::FieldReader& root) {
    root.ExpectKeys({"backgrounds"});
    BackdropPalettes palettes;
    for (const engine::FieldReader& entry : root.Array("backgrounds")) {
        entry.ExpectKeys({"name", "skyTop", "skyBottom", "nebulaA", "nebulaB", "stars", "deck",
                          "seam", "lane", "laneEnd"});
        BackdropPalette p;
        p.name = entry.String("name", "");
        // Each field passes its own default as the fallback, so an entry needs to name only the
        // colours it changes.
        p.skyTop = ReadColor(entry, "skyTop", p.skyTop);
        p.skyBottom = ReadColor(entry, "skyBottom", p.skyBottom);
        p.nebulaA = ReadColor(entry, "nebulaA", p.nebulaA);
        p.nebulaB = ReadColor(entry, "nebulaB", p.nebulaB);
        p.stars = ReadColor(entry, "stars", p.stars);
        p.deck = ReadColor(entry, "deck", p.deck);
        p.seam = ReadColor(entry, "seam", p.seam);
        p.lane = ReadColor(entry, "lane", p.lane);
        p.laneEnd = ReadColor(entry, "laneEnd", p.laneEnd);
        palettes.list.push_back(std::move(p));
    }
    // Palette() divides by the list's size and CurrentPalette() takes its front, so an empty list
    // must not get past here.
    if (palettes.list.empty()) root.Field("backgrounds").Fail("needs at least one background");
    return palettes;
}

void BattleBackdrop::Visit(engine::FieldVisitor& v) {
    Drawable::Visit(v);
    // The stars are not visited: MakeStars gives the same list every time.
    Field(v, "backgroundId", backgroundId);
}

void BattleBackdrop::OnCreated() {
    instance = this;
    // Behind everything of the field.
    sortingOrder = -100000;
    MakeStars();
}

void BattleBackdrop::SetBackground(int gameBgId) {
    if (BattleBackdrop* backdrop = instance.Get()) backdrop->backgroundId = gameBgId;
}

int BattleBackdrop::PaletteCount() {
    return static_cast<int>(engine::Assets::Load<BackdropPalettes>(BackdropPalettes::kAsset)
                                ->list.size());
}

const BackdropPalette& BattleBackdrop::Palette() const {
    const auto palettes = engine::Assets::Load<BackdropPalettes>(BackdropPalettes::kAsset);
    const int count = static_cast<int>(palettes->list.size());
    // In C++ the remainder keeps the sign of the dividend, hence the second step. With 21
    // palettes, id 23 gives 2, and id -1 gives -1, then 20.
    const int id = ((backgroundId % count) + count) % count;
    return palettes->list[static_cast<size_t>(id)];
}

const BackdropPalette& BattleBackdrop::CurrentPalette() {
    if (const BattleBackdrop* backdrop = instance.Get()) return backdrop->Palette();
    return engine::Assets::Load<BackdropPalettes>(BackdropPalettes::kAsset)->list.front();
}

void BattleBackdrop::MakeStars() {
    stars_.clear();
    for (uint32_t i = 0; i < kStarCount; ++i) {
        Star star;
        star.at = {Hash(i, 1), Hash(i, 2)};
        star.depth = Hash(i, 3);
        const float big = Hash(i, 4);
        // Cubing keeps most stars small: sizes run from 1 to 3.6, yet a value of 0.5 gives only
        // 1.325.
        star.size = 1.0f + 2.6f * big * big * big;
        star.phase = Hash(i, 5) * 2.0f * kPi;
        star.rate = 0.6f + 2.4f * Hash(i, 6);
        stars_.push_back(star);
    }
}

void BattleBackdrop::Draw(engine::DrawContext& context) {
    const BackdropPalette& palette = Palette();
    const engine::CameraView& view = context.painter.View();
    const glm::vec2 screen = view.ScreenSize();
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;
    engine::DrawList& list = context.painter.List();

    vertices_.clear();
    Quad(vertices_, {0.0f, 0.0f}, screen, palette.skyTop, palette.skyBottom);
    list.AppendTriangles(vertices_.data(), vertices_.size(), {});

    // The camera's turn and travel move the sky a little, near stars more than far ones.
    const glm::vec3 forward = view.Forward();
    const float yaw = std::atan2(forward.x, forward.z);
    // Rounding can leave a unit vector's component just outside -1..1, where asin returns NaN and
    // would spoil every position below.
    const float pitch = std::asin(std::clamp(forward.y, -1.0f, 1.0f));
    const glm::vec3 eye = view.Position();
    const float t = static_cast<float>(context.realTime);
    // Cloud radii follow the longer side of the screen, so clouds stay square quads at any aspect
    // ratio.
    const float span = std::max(screen.x, screen.y);

    // Nebulae: large soft clouds of the palette's two colours, drifting slowly.
    vertices_.clear();
    const glm::vec2 clouds[3] = {{0.22f, 0.3f}, {0.78f, 0.62f}, {0.5f, 0.9f}};
    for (int k = 0; k < 3; ++k) {
        const Color tint = k == 1 ? palette.nebulaB : palette.nebulaA;
        const float drift = 0.01f * std::sin(t * 0.05f + static_cast<float>(k));
        glm::vec2 centre = clouds[k] + glm::vec2(drift - yaw * 0.05f, pitch * 0.03f);
        // Only x wraps, so -0.1 would become 0.9. Pitch moves y by at most about 0.047, which
        // needs no wrapping.
        centre.x = centre.x - std::floor(centre.x);
        const glm::vec2 middle = centre * screen;
        const float radius = span * (0.42f - 0.08f * static_cast<float>(k));
        Quad(vertices_, middle - radius, middle + radius, tint, tint);
        // A smaller, fainter copy, shifted right and up, adds to the first quad and gives the
        // cloud an off-centre core.
        Quad(vertices_, middle - radius * 0.45f + glm::vec2(radius * 0.2f, -radius * 0.1f),
             middle + radius * 0.45f + glm::vec2(radius * 0.2f, -radius * 0.1f),
             engine::Color(tint.r, tint.g, tint.b, tint.a * 0.8f),
             engine::Color(tint.r, tint.g, tint.b, tint.a * 0.8f));
    }
    list.AppendTriangles(vertices_.data(), vertices_.size(), "glow", engine::BlendMode::Additive);

    // Stars.
    vertices_.clear();
    for (const Star& star : stars_) {
        const float shift = 0.2f + 0.8f * star.depth;
        glm::vec2 at = star.at + glm::vec2(-yaw * 0.12f * shift - eye.x * 0.004f * shift,
                                           pitch * 0.1f * shift + eye.z * 0.003f * shift);
        // Wrapping both axes keeps the number of stars constant: one that leaves at -0.05 comes
        // back at 0.95.
        at -= glm::floor(at);
        const glm::vec2 p = at * screen;
        const float twinkle = 0.55f + 0.45f * std::sin(t * star.rate + star.phase);
        Color c = palette.stars;
        // Depth and twinkle replace the palette's alpha, so only the red, green and blue of its
        // star colour count. Twinkle runs from 0.1 to 1, so no star goes out completely.
        c.a = (0.35f + 0.65f * star.depth) * twinkle;
        // Stars above 2.5 get a wider quad for their glow: size 2.5 reaches 2.5 pixels from its
        // centre, size 3 reaches 6.6.
        const float half = star.size * (star.size > 2.5f ? 2.2f : 1.0f);
        Quad(vertices_, p - half, p + half, c, c);
    }
    list.AppendTriangles(vertices_.data(), vertices_.size(), "glow", engine::BlendMode::Additive);
}
