/*
 * Draws the battle's ground pieces afresh each frame: build platforms, paths with their gate and
 * base, and obstacles. Each Draw reads its source data from a neighbouring component or its
 * owner's transform, takes colours from the current backdrop palette, derives a yaw and a Place,
 * and issues Shapes calls. The sorting orders put paths beneath platforms. PathLaneLook also
 * carries state between frames: a life event resets a timer, OnFrame advances it, and DrawBase
 * turns it into a flash that fades.
 */
#include "battle/look/road_look.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "battle/core/vornex.h"
#include "battle/field/build_platform.h"
#include "battle/field/node_td.h"
#include "battle/field/select_info.h"
#include "battle/field/tower_manager.h"
#include "battle/look/battle_backdrop.h"
#include "battle/look/look_shapes.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/line_renderer.h"

namespace {

using engine::Color;
using look::Mix;
using look::Outline;
using look::Place;
using look::Shapes;
using look::WithAlpha;

constexpr float kPi = 3.14159265358979f;
// Distance from the plate's surface to its underside. The top 0.08 belongs to the bevel, so the
// depth must stay above that for the lower block to have any height.
constexpr float kSlabDepth = 0.32f;
// Full width of a path's deck. Half of it is also how far each deck runs past its end points.
constexpr float kWalkwayWidth = 1.3f;

// A factor below 1 darkens. Channels are capped one by one, so a large factor can wash a colour
// out: at 2.2, a channel of 0.6 stops at 1 while one of 0.2 becomes 0.44.
Color Brighter(const Color& c, float k) {
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

}  // namespace

// ---- platforms -------------------------------------------------------------------------------

void PlatformLook::Visit(engine::FieldVisitor& v) {
    Drawable::Visit(v);
}

void PlatformLook::OnCreated() {
    // Over the walkways, under the lanes and everything standing on the plate.
    sortingOrder = -600;
}

void PlatformLook::Draw(engine::DrawContext& context) {
    BuildPlatform* platform = GetComponent<BuildPlatform>();
    // An empty grid would leave the bounds below at their huge starting values.
    if (platform == nullptr || platform->nodeGraph.empty()) return;
    const BackdropPalette& palette = BattleBackdrop::CurrentPalette();
    const float cell = TowerManager::GetGridSize();
    // The plate's own frame: its local x is horizontal, and so is the axis across it.
    glm::vec3 right = Owner()->Right();
    // Tilt is dropped so the plate lies level. If the owner's right is vertical, nothing is left
    // to normalise and world x stands in.
    right.y = 0.0f;
    right = glm::length(right) > 1e-5f ? glm::normalize(right) : glm::vec3(1.0f, 0.0f, 0.0f);
    // Place sends local x to (cos yaw, 0, -sin yaw), hence the minus on z. A right of (0, 0, -1)
    // gives a yaw of 90 degrees and a forward of (1, 0, 0).
    const float yaw = std::atan2(-right.z, right.x);
    const glm::vec3 forward{std::sin(yaw), 0.0f, std::cos(yaw)};
    const glm::vec3 centre = platform->GetPos();
    glm::vec2 lo(1e9f);
    glm::vec2 hi(-1e9f);
    float top = -1e9f;
    for (const NodeTD& node : platform->nodeGraph) {
        const glm::vec3 d = node.pos - centre;
        // Measuring along the plate's own axes keeps the rectangle tight when the grid is turned
        // in the world.
        const glm::vec2 uv{glm::dot(d, right), glm::dot(d, forward)};
        lo = glm::min(lo, uv);
        hi = glm::max(hi, uv);
        top = std::max(top, node.pos.y);
    }
    // The radius is the full diagonal plus a cell, not half of it, because the grid need not be
    // centred on the platform's position.
    if (!context.painter.MayBeVisible(centre, glm::length(hi - lo) + cell)) return;
    const float half = cell * 0.5f;
    const glm::vec2 middle = (lo + hi) * 0.5f;
    // Node positions are cell centres, so half a cell is added on each side. Three cells of size 2
    // in a row have centres from -2 to 2, which gives an extent of 2 + 1 = 3.
    const glm::vec2 extent = (hi - lo) * 0.5f + glm::vec2(half);
    const Place plate{centre + right * middle.x + forward * middle.y, yaw, 1.0f};
    // The plate's origin keeps the platform's height, so the highest node is converted to a height
    // relative to it.
    const float surface = top - centre.y;
    Shapes shapes(context.painter);
    const Outline rect = Outline::Rect(1.0f, 1.0f);
    const Color deck = WithAlpha(palette.deck, 1.0f);
    const Color rim = Brighter(deck, 0.7f);
    // The slab: a bevelled block whose underside is narrower, so it floats.
    shapes.Frustum(plate, rect, surface - kSlabDepth, surface - 0.08f, extent - 0.12f, extent + 0.06f,
                   Brighter(deck, 0.6f), Brighter(deck, 0.6f));
    // The bevel starts at the width and height where the block below ends, so the two join without
    // a step. Its cap stays 0.01 under the surface, clear of the seam and the tiles.
    shapes.Frustum(plate, rect, surface - 0.08f, surface - 0.01f, extent + 0.06f, extent,
                   rim, Brighter(deck, 0.9f));
    // A glowing seam around the top edge.
    const Color seam = palette.seam;
    // Sides 0 and 2 run along x at the +z and -z edges; sides 1 and 3 run along z at the +x and -x
    // edges.
    for (int side = 0; side < 4; ++side) {
        const bool alongX = side % 2 == 0;
        const float sign = side < 2 ? 1.0f : -1.0f;
        const glm::vec3 a = plate.World(alongX ? glm::vec3(-extent.x, surface, sign * extent.y)
                                               : glm::vec3(sign * extent.x, surface, -extent.y));
        const glm::vec3 b = plate.World(alongX ? glm::vec3(extent.x, surface, sign * extent.y)
                                               : glm::vec3(sign * extent.x, surface, extent.y));
        shapes.Beam(a, b, 0.05f, seam, "white", engine::BlendMode::Additive);
    }
    // One tile per cell, with the gaps between them as the grid.
    const bool dragging = TowerManager::InDragNDropPhase() && TowerManager::hasSInfo &&
                          TowerManager::sInfo.platform.Get() == platform;
    // -1 stands for no cell, so a platform that is not under the drag shows no mark.
    const int dragNode = dragging ? TowerManager::sInfo.nodeID : -1;
    const bool dragFits = dragging && TowerManager::DnDHasValidPos();
    const Color tileFree = Brighter(deck, platform->walkable ? 1.35f : 1.55f);
    const Color tileBlocked = Mix(Brighter(deck, 0.8f), Color(0.45f, 0.2f, 0.15f, 1.0f), 0.35f);
    const Color hatch{0.95f, 0.55f, 0.25f, 0.45f};
    // Half sizes of 0.9 leave a tenth of a cell between neighbours: with a cell of 2, tiles are
    // 1.8 wide and the gaps 0.2.
    const glm::vec2 tile{half * 0.9f, half * 0.9f};
    for (const NodeTD& node : platform->nodeGraph) {
        const glm::vec3 d = node.pos - centre;
        const Place at{node.pos, yaw, 1.0f};
        // Blocked is tested before occupied, so a cell that is both gets the hatched look.
        const bool blocked = node.IsBlockedForTower();
        Color c = blocked ? tileBlocked : node.IsOccupied() ? Brighter(deck, 1.1f) : tileFree;
        // Each layer on a cell has its own height, so no two share a plane: the tile at 0.005, the
        // centre mark at 0.007, the hatching at 0.008 and the drag mark at 0.01.
        shapes.Flat(at, rect, 0.005f, tile, c);
        (void)d;
        if (blocked) {
            // Hatched: three diagonal stripes across the cell.
            for (int k = -1; k <= 1; ++k) {
                // The outer stripes are shifted by 0.55 of the half cell and reach 0.4 further, so
                // they end at 0.95, still inside the cell.
                const float o = static_cast<float>(k) * half * 0.55f;
                const glm::vec3 a = at.World({o - half * 0.4f, 0.008f, -half * 0.4f});
                const glm::vec3 b = at.World({o + half * 0.4f, 0.008f, half * 0.4f});
                shapes.Beam(a, b, 0.06f * cell, hatch, "white", engine::BlendMode::Alpha);
            }
        } else if (!node.IsOccupied()) {
            // A faint centre mark on every free cell, where a tower would stand.
            shapes.Flat(at, Outline::Regular(4, 45.0f), 0.007f, glm::vec2(half * 0.16f),
                        WithAlpha(seam, 0.35f));
        }
        // Independent of the branches above, so a blocked or occupied cell under the drag is
        // marked as well.
        if (node.ID == dragNode) {
            const Color mark = dragFits ? Color(0.35f, 1.0f, 0.5f, 0.55f)
                                        : Color(1.0f, 0.25f, 0.25f, 0.6f);
            shapes.Flat(at, rect, 0.01f, glm::vec2(half), mark, engine::BlendMode::Additive);
        }
    }
}

// ---- paths -----------------------------------------------------------------------------------

void PathLaneLook::Visit(engine::FieldVisitor& v) {
    Drawable::Visit(v);
}

void PathLaneLook::OnCreated() {
    // Under the platforms: where a path crosses a plate, the plate is its floor.
    sortingOrder = -650;
}

// Must stay paired with the Unsubscribe in OnDeactivated. Life changes in between activations go
// unheard, and lastLife_ keeps its older value for the next comparison.
void PathLaneLook::OnActivated() {
    Vornex::onLifeChangedE.Subscribe(this, &PathLaneLook::OnLifeChanged);
}

void PathLaneLook::OnDeactivated() {
    Vornex::onLifeChangedE.Unsubscribe(this, &PathLaneLook::OnLifeChanged);
}

// The first value heard just becomes the baseline, since lastLife_ starts at -1. After that 20 to
// 18 restarts the flash, while 18 to 19 moves the baseline alone.
void PathLaneLook::OnLifeChanged(int life) {
    if (lastLife_ >= 0 && life < lastLife_) sinceLoss_ = 0.0f;
    lastLife_ = life;
}

void PathLaneLook::OnFrame() {
    // Counts on the real clock, like the gate and base animations that read context.realTime. The
    // starting value of 10 is well past the 0.6 second flash, so a new path does not appear hit.
    if (const engine::World* world = GetWorld()) sinceLoss_ += world->Clock().realDeltaTime;
}

void PathLaneLook::Draw(engine::DrawContext& context) {
    const engine::LineRenderer* line = GetComponent<engine::LineRenderer>();
    // The gate and the base each take their direction from a neighbouring point, so two points are
    // the least that will do.
    if (line == nullptr || line->points.size() < 2) return;
    // Assigning into the member lets the vector reuse its storage from frame to frame.
    points_ = line->points;
    DrawWalkway(context, points_);
    DrawGate(context, points_.front(), points_[1]);
    DrawBase(context, points_.back(), points_[points_.size() - 2]);
}

void PathLaneLook::DrawWalkway(engine::DrawContext& context,
                               const std::vector<glm::vec3>& points) {
    const BackdropPalette& palette = BattleBackdrop::CurrentPalette();
    Shapes shapes(context.painter);
    const Color deck = WithAlpha(palette.deck, 1.0f);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const glm::vec3 a = points[i];
        const glm::vec3 b = points[i + 1];
        glm::vec3 along = b - a;
        along.y = 0.0f;
        const float length = glm::length(along);
        // Points at one spot, or one straight above the other, give no direction on the ground, so
        // this stretch gets no deck.
        if (length < 1e-4f) continue;
        const float yaw = std::atan2(along.x, along.z);
        const Place segment{(a + b) * 0.5f, yaw, 1.0f};
        // The extra half width fills the corners between segments. A segment of length 4 gets a
        // half length of 2 + 0.65 = 2.65, so its deck passes each end point by 0.65.
        const glm::vec2 half{kWalkwayWidth * 0.5f, length * 0.5f + kWalkwayWidth * 0.5f};
        shapes.Frustum(segment, Outline::Rect(1.0f, 1.0f), -0.26f, -0.04f, half - 0.1f, half,
                       Brighter(deck, 0.65f), Brighter(deck, 1.0f));
        // Side rails that glow faintly, the lane's frame.
        for (float side : {-1.0f, 1.0f}) {
            // The rails float 0.005 above the deck's top at -0.04 and stop 0.1 short of its ends.
            const glm::vec3 from = segment.World({side * half.x * 0.92f, -0.035f, -half.y + 0.1f});
            const glm::vec3 to = segment.World({side * half.x * 0.92f, -0.035f, half.y - 0.1f});
            shapes.Beam(from, to, 0.05f, WithAlpha(palette.seam, 0.5f), "white",
                        engine::BlendMode::Additive);
        }
    }
    // A soft glow under the whole lane, from its entry colour to its end colour.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        // The blend goes by point index, not distance: of five points the third has t = 2 / 4 =
        // 0.5 however long the segments are. Neighbouring segments get the same colour at their
        // shared point, so no seam shows.
        const float t0 = static_cast<float>(i) / static_cast<float>(points.size() - 1);
        const float t1 = static_cast<float>(i + 1) / static_cast<float>(points.size() - 1);
        const engine::LinePoint glow[2] = {
            {points[i] + glm::vec3(0.0f, 0.01f, 0.0f), 0.9f, WithAlpha(Mix(palette.lane, palette.laneEnd, t0), 0.22f)},
            {points[i + 1] + glm::vec3(0.0f, 0.01f, 0.0f), 0.9f, WithAlpha(Mix(palette.lane, palette.laneEnd, t1), 0.22f)}};
        engine::LineStyle style;
        // With the plane normal pointing up, the glow lies flat on the path instead of turning to
        // the camera.
        style.alignment = engine::LineAlignment::TransformZ;
        style.planeNormal = glm::vec3(0.0f, 1.0f, 0.0f);
        style.texture = "glow";
        style.blend = engine::BlendMode::Additive;
        context.painter.Line(glow, style);
    }
}

void PathLaneLook::DrawGate(engine::DrawContext& context, const glm::vec3& at,
                            const glm::vec3& toward) {
    const BackdropPalette& palette = BattleBackdrop::CurrentPalette();
    Shapes shapes(context.painter);
    glm::vec3 along = toward - at;
    along.y = 0.0f;
    // Without a ground direction there is no plane to stand the portal in, so the whole gate is
    // left out.
    if (glm::length(along) < 1e-4f) return;
    along = glm::normalize(along);
    // Level and at right angles to the path, like the local x of the pad below: a path along +z
    // gives an across of +x.
    const glm::vec3 across{along.z, 0.0f, -along.x};
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    const float t = static_cast<float>(context.realTime);
    const glm::vec3 middle = at + up * 0.75f;
    const Place pad{at, std::atan2(along.x, along.z), 1.0f};
    // A start of 22.5 degrees turns a flat side of the octagon toward the path instead of a
    // corner.
    shapes.Frustum(pad, Outline::Regular(8, 22.5f), -0.3f, 0.04f, glm::vec2(0.95f),
                   glm::vec2(1.05f), Brighter(palette.deck, 0.7f), Brighter(palette.deck, 1.1f));
    // The portal: a dark swirl inside a frame of turning segments.
    shapes.Sprite(middle, glm::vec2(1.45f), t * 0.8f, Color(0.02f, 0.02f, 0.05f, 0.85f),
                  "circle");
    shapes.Sprite(middle, glm::vec2(1.5f), -t * 1.5f, WithAlpha(palette.lane, 0.55f), "ring",
                  engine::BlendMode::Additive);
    shapes.Glow(middle, 2.2f, WithAlpha(palette.lane, 0.35f + 0.1f * std::sin(t * 2.0f)));
    for (int k = 0; k < 6; ++k) {
        // The six arcs start 60 degrees apart and each covers a ninth of a turn, 40 degrees, which
        // leaves gaps of 20. The time term turns the frame once in about 6.7 seconds.
        const float from = t * 0.15f + static_cast<float>(k) / 6.0f;
        shapes.Hoop(middle, across, up, 0.72f, 0.86f, Mix(palette.lane, Color(1.0f), 0.2f), 4,
                    from, 1.0f / 9.0f, engine::BlendMode::Additive);
    }
    shapes.Hoop(middle, across, up, 0.86f, 0.95f, Brighter(palette.deck, 2.2f), 28);
}

void PathLaneLook::DrawBase(engine::DrawContext& context, const glm::vec3& at,
                            const glm::vec3& from) {
    const BackdropPalette& palette = BattleBackdrop::CurrentPalette();
    Shapes shapes(context.painter);
    glm::vec3 along = at - from;
    along.y = 0.0f;
    // Unlike the gate, the base is still drawn when no direction can be found, at yaw 0.
    const float yaw = glm::length(along) > 1e-4f ? std::atan2(along.x, along.z) : 0.0f;
    const float t = static_cast<float>(context.realTime);
    // The hexagon's first corner points along local +z, so a further 30 degrees brings a flat side
    // round to face the path.
    const Place base{at, yaw + kPi / 6.0f, 1.0f};
    // Falls evenly from 1 at the moment of loss to 0 after 0.6 seconds; at 0.15 seconds it is 1 -
    // 0.25 = 0.75. The colours, the glow and the dome all scale with it.
    const float hurt = sinceLoss_ < 0.6f ? 1.0f - sinceLoss_ / 0.6f : 0.0f;
    const Color hull = Mix(Brighter(palette.deck, 1.6f), Color(1.0f, 0.3f, 0.3f, 1.0f), hurt * 0.7f);
    const Color core = Mix(palette.laneEnd, Color(1.0f, 0.25f, 0.2f, 1.0f), hurt);
    const Outline hex = Outline::Regular(6);
    // The three tiers meet at heights 0.12 and 0.5. Changing one of those means changing it in
    // both neighbouring calls, or a gap opens.
    shapes.Frustum(base, hex, -0.3f, 0.12f, glm::vec2(1.15f), glm::vec2(1.25f),
                   Brighter(palette.deck, 0.7f), Brighter(palette.deck, 1.1f));
    shapes.Frustum(base, hex, 0.12f, 0.5f, glm::vec2(0.85f), glm::vec2(0.7f), hull,
                   Brighter(hull, 1.15f));
    shapes.Frustum(base, hex, 0.5f, 0.7f, glm::vec2(0.5f), glm::vec2(0.3f), hull, core);
    // Swings between 0 and 1 about every 2.5 seconds. At rest the glow's size runs from 1.0 to
    // 1.3, and a fresh hit adds 1.2.
    const float beat = 0.5f + 0.5f * std::sin(t * 2.5f);
    shapes.Glow(at + glm::vec3(0.0f, 0.78f, 0.0f), 1.0f + 0.3f * beat + 1.2f * hurt,
                WithAlpha(core, 0.65f + 0.35f * hurt));
    // Its shield dome, rippling when hit.
    const float ripple = 1.0f + 0.25f * hurt;
    shapes.Sprite(at + glm::vec3(0.0f, 0.5f, 0.0f), glm::vec2(2.9f * ripple), 0.0f,
                  WithAlpha(Mix(palette.laneEnd, Color(1.0f, 0.3f, 0.3f, 1.0f), hurt),
                            0.18f + 0.45f * hurt),
                  "ring", engine::BlendMode::Additive);
    // Lies 0.02 above the plinth's top and, at an inner radius of 1.3, just outside its 1.25 edge.
    shapes.Ring(Place{at, t * 0.5f, 1.0f}, 0.14f, 1.3f, 1.42f,
                WithAlpha(core, 0.45f + 0.3f * beat), 30, 0.0f, 1.0f, engine::BlendMode::Additive);
}

// ---- obstacles -------------------------------------------------------------------------------

void ObstacleLook::Visit(engine::FieldVisitor& v) {
    Drawable::Visit(v);
    Field(v, "size", size);
    Field(v, "round", round);
}

void ObstacleLook::Draw(engine::DrawContext& context) {
    if (Owner() == nullptr) return;
    const BackdropPalette& palette = BattleBackdrop::CurrentPalette();
    Shapes shapes(context.painter);
    glm::vec3 ground = Owner()->Position();
    const glm::vec3 f = Owner()->Forward();
    // The owner's height is ignored and the block stands at y = 0, so a position given at an
    // object's middle does not lift it off the ground.
    const Place at{glm::vec3(ground.x, 0.0f, ground.z), std::atan2(f.x, f.z), 1.0f};
    const float half = size * 0.5f;
    const Outline outline = round ? Outline::Regular(8, 22.5f) : Outline::Rect(1.0f, 1.0f);
    const Color metal = Mix(Brighter(palette.deck, 2.2f), Color(0.55f, 0.5f, 0.45f, 1.0f), 0.4f);
    // A dark patch a fifth wider than the block's base, so it shows around the foot as a shadow.
    shapes.Flat(at, outline, 0.012f, glm::vec2(half * 1.2f), Color(0.0f, 0.0f, 0.0f, 0.4f));
    // Heights and widths follow half. A size of 2 gives a block 1.2 high whose top is 0.85 of its
    // base, with a smaller piece on it from 1.2 to 1.35.
    shapes.Frustum(at, outline, 0.0f, half * 1.2f, glm::vec2(half), glm::vec2(half * 0.85f),
                   metal, Brighter(metal, 1.2f));
    shapes.Frustum(at, outline, half * 1.2f, half * 1.35f, glm::vec2(half * 0.6f),
                   glm::vec2(half * 0.5f), Brighter(metal, 0.8f), Brighter(metal, 1.0f));
    shapes.Box(at, {0.0f, half * 0.6f, half * 0.86f}, {half * 0.5f, half * 0.08f, 0.01f},
               WithAlpha(Color(1.0f, 0.65f, 0.25f, 1.0f), 0.9f));
}
