/*
 * Draws a shot in flight as beams, sprites and glows chosen by the type of the ShootObject beside
 * it. OnFrame derives the heading from the owner's movement between frames, and Draw uses it to
 * stretch straight shots and missiles along their flight. The other types take their ends from the
 * shot's own points instead. Lengths and most widths scale with size, and nearly all tints come
 * from color.
 */
#include "battle/look/shot_look.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "battle/core/shoot_object.h"
#include "battle/core/unit.h"
#include "battle/look/look_shapes.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace {

using engine::Color;
using look::Mix;
using look::WithAlpha;

const Color kHot{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

void ShotLook::Visit(engine::FieldVisitor& v) {
    Drawable::Visit(v);
    Field(v, "color", color);
    Field(v, "size", size);
}

void ShotLook::OnCreated() {
    // Over the units it flies between.
    sortingOrder = 100;
}

void ShotLook::OnActivated() {
    // Forgets the last position, so a shot activated again elsewhere does not take the jump
    // between the two places as its heading.
    seen_ = false;
}

void ShotLook::OnFrame() {
    if (Owner() == nullptr) return;
    const glm::vec3 now = Owner()->Position();
    if (seen_) {
        const glm::vec3 moved = now - last_;
        // A shot that barely moved keeps its former heading, which also avoids normalising a zero
        // vector.
        if (glm::length(moved) > 1e-4f) heading_ = glm::normalize(moved);
    }
    last_ = now;
    seen_ = true;
}

void ShotLook::Draw(engine::DrawContext& context) {
    const ShootObject* shot = GetComponent<ShootObject>();
    // Nothing is drawn before the shot is fired or once it has hit.
    if (shot == nullptr || !shot->shot || shot->hit) return;
    look::Shapes shapes(context.painter);
    const glm::vec3 at = Owner()->Position();
    // Ranges from 0.6 to 1.0 and follows game time, so it holds still whenever that clock does.
    const float flicker = 0.8f + 0.2f * std::sin(static_cast<float>(context.gameTime) * 60.0f);
    switch (shot->type) {
        case ShootObject::_Type::Projectile: {
            // The straight flag is tested first and wins if both flags are set. The curved shot is
            // a round ball that needs no heading.
            if (shot->straightProjectile) {
                const glm::vec3 tail = at - heading_ * 0.35f * size;
                shapes.Beam(tail, at, 0.12f * size, WithAlpha(color, 0.9f));
                shapes.Beam(at - heading_ * 0.18f * size, at, 0.05f * size, kHot);
                shapes.Glow(at, 0.45f * size, WithAlpha(color, 0.8f));
            } else if (shot->useTrajectoryCurve) {
                shapes.Sprite(at, glm::vec2(0.18f * size), 0.0f, Mix(color, kHot, 0.3f),
                              "circle");
                shapes.Glow(at, 0.5f * size, WithAlpha(color, 0.7f));
            } else {
                // A missile: a white body along its flight with a flame behind it.
                const glm::vec3 nose = at + heading_ * 0.16f * size;
                const glm::vec3 back = at - heading_ * 0.16f * size;
                shapes.Beam(back, nose, 0.09f * size, Color(0.9f, 0.92f, 0.96f, 1.0f), "white",
                            engine::BlendMode::Alpha);
                shapes.Beam(at + heading_ * 0.1f * size, nose, 0.1f * size, color, "white",
                            engine::BlendMode::Alpha);
                const glm::vec3 flame = back - heading_ * 0.08f * size;
                shapes.Glow(flame, 0.45f * size * flicker, Color(1.0f, 0.6f, 0.2f, 0.95f));
                shapes.Glow(flame, 0.2f * size, WithAlpha(kHot, 0.9f));
            }
            break;
        }
        case ShootObject::_Type::Beam: {
            if (shot->linePos.size() >= 2) {
                // The beam runs straight from the first point to the last; points between them
                // have no effect.
                shapes.Beam(shot->linePos.front(), shot->linePos.back(), 0.35f * size * flicker,
                            WithAlpha(color, 0.3f));
                shapes.Glow(shot->linePos.front(), 0.4f * size, WithAlpha(color, 0.8f));
                shapes.Glow(shot->linePos.back(), 0.7f * size * flicker, WithAlpha(color, 0.9f));
            }
            break;
        }
        case ShootObject::_Type::Effect: {
            // A duration of zero or less counts as finished, which avoids the division. With a
            // duration of 0.4, a shot fired 0.1 ago has life 0.25 and fade 0.75, so at size 1 the
            // outer beam is 0.32 * 0.75 + 0.04 = 0.28 wide.
            const float life = shot->effectDuration > 0.0f
                                   ? std::clamp((static_cast<float>(context.gameTime) -
                                                 shot->shootTime) /
                                                    shot->effectDuration,
                                                0.0f, 1.0f)
                                   : 1.0f;
            const float fade = 1.0f - life;
            shapes.Beam(at, shot->targetPos, 0.32f * size * fade + 0.04f, WithAlpha(color, 0.7f));
            // At fade 0 this core and the glow below have zero alpha and are skipped inside
            // Shapes, while the thin outer beam remains.
            shapes.Beam(at, shot->targetPos, 0.08f * size * fade + 0.02f, WithAlpha(kHot, fade));
            shapes.Glow(shot->targetPos, 0.8f * size * fade + 0.3f, WithAlpha(color, fade));
            break;
        }
        case ShootObject::_Type::Lightning:
            // Just the two ends are lit here; no line is drawn between them.
            shapes.Glow(shot->targetPos, 0.6f * size * flicker, WithAlpha(color, 0.85f));
            shapes.Glow(at, 0.35f * size, WithAlpha(color, 0.7f));
            break;
    }
}
