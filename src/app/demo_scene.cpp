/*
 * Fills a world with a fixed showcase of the engine's renderers and interface widgets.
 * BuildDemoScene runs the Add helpers one after another; each creates its own objects, attaches
 * components and sets their values, and none looks up what another made. They share kRoute: the
 * path line draws it, the creeps walk it and the base stands near its end, so editing it moves all
 * three, while the towers have coordinates of their own. Once the scene is built, the motion
 * defined here comes from RouteWalker, which moves each creep every frame.
 */
#include "app/demo_scene.h"

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/json_fields.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/render/ground_renderer.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace {

using engine::Color;
using engine::SceneObject;
using engine::ShapeKind;
using engine::World;

constexpr float kPi = 3.14159265358979f;

// The legs measure 7, 7, 9, 7, 7, 5 and 3 units, 45 in all, which a creep at speed 2.2 covers in
// about 20 seconds. Neighbouring points must differ, because RouteWalker divides by the length of
// a leg, and the route is flat, which its facing relies on.
const std::vector<glm::vec3> kRoute = {
    {-13, 0, 8}, {-6, 0, 8},  {-6, 0, 1},  {3, 0, 1},
    {3, 0, -6},  {10, 0, -6}, {10, 0, -1}, {13, 0, -1},
};

// Walks its object along a route at a steady speed, turning to face where it goes, and starts
// over at the end; stands in for a creep.
class RouteWalker : public engine::Component {
    ENGINE_COMPONENT(RouteWalker)

  public:
    std::vector<glm::vec3> route;
    float speed = 2.0f;
    // Distance from the start of the route, not time; a value set before the first frame starts
    // the object partway along.
    float travelled = 0.0f;

  protected:
    // The position is worked out afresh from the total distance, taking off whole legs until the
    // rest fits in one. On kRoute a distance of 11 uses up the first leg of 7 and leaves 4 of the
    // second, also 7 long, so the object stands at (-6, 0, 4). With fewer than two points there is
    // no leg, and the object stays where it is.
    void OnFrame() override {
        if (route.size() < 2) return;
        travelled += speed * GetWorld()->Clock().deltaTime;
        float remaining = travelled;
        for (size_t i = 0; i + 1 < route.size(); ++i) {
            glm::vec3 leg = route[i + 1] - route[i];
            float length = glm::length(leg);
            if (remaining <= length) {
                Owner()->SetPosition(route[i] + leg * (remaining / length));
                // quatLookAt turns the negative Z axis towards its argument in glm's right-handed
                // default, so the leg is negated to make positive Z lead. The up vector requires
                // that no leg runs straight up or down.
                Owner()->SetRotation(glm::quatLookAt(-glm::normalize(leg), glm::vec3(0, 1, 0)));
                return;
            }
            remaining -= length;
        }
        // Reached only when the distance exceeds the whole route. The overshoot is dropped, so
        // each lap begins exactly at the first point; the facing is corrected on the next frame.
        travelled = 0.0f;
        Owner()->SetPosition(route.front());
    }
};

SceneObject* Place(World& world, const char* name, glm::vec3 position, float yawDegrees = 0.0f) {
    SceneObject* object = world.CreateObject(name);
    object->SetPosition(position);
    object->SetRotation(engine::Euler(0.0f, yawDegrees, 0.0f));
    return object;
}

// The rig sits at the origin and the eye 26 units behind it on the rig's own Z axis. Turning the
// rig therefore swings the camera around the field's centre while it keeps looking there; a pitch
// of 52 degrees puts it about 20 units up.
void AddCameraRig(World& world) {
    SceneObject* rig = Place(world, "CameraRig", {0, 0, 0});
    rig->SetRotation(engine::Euler(52.0f, 15.0f, 0.0f));
    SceneObject* eye = world.CreateObject("MainCamera", rig);
    eye->SetLocalPosition({0, 0, -26});
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->lens.fieldOfView = 45.0f;
    camera->lens.farClip = 200.0f;
    camera->backgroundColor = {0.02f, 0.03f, 0.07f, 1.0f};
}

void AddGround(World& world) {
    auto* ground = Place(world, "Ground", {0, 0, 0})->AddComponent<engine::GroundRenderer>();
    ground->size = {30, 22};
    ground->cellSize = 1.0f;
    ground->baseColor = {0.13f, 0.16f, 0.2f, 1.0f};
    ground->layers = {
        {{0.1f, 0.28f, 0.3f, 1.0f}, 0.45f, 0.12f, 0.2f, 11},    // teal moss
        {{0.3f, 0.2f, 0.36f, 0.8f}, 0.25f, 0.2f, 0.1f, 23},     // violet dust
        {{0.36f, 0.33f, 0.25f, 0.7f}, 0.15f, 0.35f, 0.05f, 5},  // pale rock
    };
    ground->gridColor = {1.0f, 1.0f, 1.0f, 0.05f};
}

void AddPath(World& world) {
    SceneObject* object = Place(world, "PathIndicator", {0, 0.03f, 0});
    // Lies on the ground: the width spans the plane across the object's forward axis.
    object->SetRotation(engine::Euler(90.0f, 0.0f, 0.0f));
    auto* line = object->AddComponent<engine::LineRenderer>();
    line->points = kRoute;
    line->alignment = engine::LineAlignment::TransformZ;
    line->startWidth = line->endWidth = 0.9f;
    line->startColor = {0.3f, 0.9f, 1.0f, 0.75f};
    line->endColor = {1.0f, 0.4f, 0.3f, 0.75f};
    line->texture = "arrow";
    line->textureMode = engine::LineTextureMode::Tile;
    // Equal to the line's width, so an arrow tile stays square; the 45 units of route hold 50 of
    // them.
    line->tileLength = 0.9f;
    line->scrollSpeed = 0.5f;
}

void AddTower(World& world, const char* name, glm::vec3 at, ShapeKind shape, Color color, float yaw,
              float range) {
    auto* body = Place(world, name, at, yaw)->AddComponent<engine::ShapeRenderer>();
    body->shape = shape;
    body->color = color;
    body->size = 1.4f;
    // A range of 0 means no indicator, as for Laser and Beam.
    if (range <= 0.0f) return;
    SceneObject* indicator = world.CreateObject("RangeIndicator", body->Owner());
    indicator->SetRotation(engine::Euler(90.0f, 0.0f, 0.0f));
    auto* ring = indicator->AddComponent<engine::LineRenderer>();
    ring->alignment = engine::LineAlignment::TransformZ;
    // The line grows with the circle: range 3.5 gives a width of 0.175, and 4.5 gives 0.225.
    ring->startWidth = ring->endWidth = range * 0.05f;
    ring->startColor = ring->endColor = Color(glm::vec3(color), 0.5f);
    // 51 points for 50 segments of 7.2 degrees: the last repeats the first, which closes the
    // circle. The points include the tower's position, so they are not offsets from it. The 0.02
    // is multiplied by the range as well, which lifts the ring 0.07 at range 3.5.
    for (int i = 0; i <= 50; ++i) {
        float angle = 2.0f * kPi * static_cast<float>(i) / 50.0f;
        ring->points.push_back(at + glm::vec3(std::sin(angle), 0.02f, std::cos(angle)) * range);
    }
}

void AddCreep(World& world, const char* name, float startAlong, Color color, ShapeKind shape) {
    SceneObject* creep = Place(world, name, kRoute.front());
    auto* body = creep->AddComponent<engine::ShapeRenderer>();
    body->shape = shape;
    body->color = color;
    body->size = 0.8f;
    body->sortingOrder = 1;
    auto* walker = creep->AddComponent<RouteWalker>();
    walker->route = kRoute;
    // The creep is created at the first point, and its first OnFrame carries it to this distance.
    walker->travelled = startAlong;
    walker->speed = 2.2f;
    auto* trail = creep->AddComponent<engine::TrailRenderer>();
    // At speed 2.2 this leaves a trail of about 2.6 units. Both ends share the creep's colour and
    // differ in alpha, so the tail fades without changing hue.
    trail->time = 1.2f;
    trail->startWidth = 0.5f;
    trail->startColor = Color(glm::vec3(color), 0.9f);
    trail->endColor = Color(glm::vec3(color), 0.0f);
    trail->additive = true;
}

void AddBase(World& world) {
    // Half a unit short of the route's end, at (12.5, 0, -1).
    SceneObject* base = Place(world, "Base", kRoute.back() + glm::vec3(-0.5f, 0, 0));
    auto* ring = base->AddComponent<engine::ShapeRenderer>();
    ring->shape = ShapeKind::Ring;
    ring->color = {1.0f, 0.75f, 0.3f, 1.0f};
    ring->size = 2.4f;
    ring->showFacing = false;
    auto* sparks = base->AddComponent<engine::ParticleEmitter>();
    // 14 sparks a second living 1.4 seconds make about 20 at a time, well under the cap of 48.
    // Raising the rate or the lifetime past that product would let the cap cut the flow.
    sparks->emissionRate = 14.0f;
    sparks->maxParticles = 48;
    sparks->lifetime = 1.4f;
    sparks->speed = 1.4f;
    sparks->spreadAngle = 35.0f;
    sparks->startSize = 0.5f;
    sparks->endSize = 0.1f;
    sparks->startColor = {1.0f, 0.8f, 0.4f, 0.9f};
    sparks->endColor = {1.0f, 0.3f, 0.1f, 0.0f};
    sparks->sortingOrder = 2;

    SceneObject* beacon = world.CreateObject("Beacon", base);
    beacon->SetLocalPosition({0, 1.2f, 0});
    auto* blink = beacon->AddComponent<engine::SpriteRenderer>();
    blink->frames = {"glow", "ring", "spark"};
    // Three frames at this rate repeat once a second.
    blink->frameRate = 3.0f;
    blink->size = {1.2f, 1.2f};
    blink->color = {0.6f, 0.9f, 1.0f, 0.9f};
    blink->additive = true;
    blink->sortingOrder = 3;
}

}  // namespace

namespace {

// One point serves as both anchors and as the pivot, so the element hangs from that corner of its
// parent and `position` is the offset from it: TopBar, with {0, 1} and {20, -16}, sits 20 right of
// and 16 below the top left. As the anchors coincide, the size delta is the full size.
engine::ui::RectTransform* AddRect(World& world, const char* name, SceneObject* parent,
                                   glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    auto* rect = world.CreateObject(name, parent)->AddComponent<engine::ui::RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

engine::ui::Text* AddLabel(World& world, SceneObject* parent, const std::string& text, float size) {
    auto* rect = AddRect(world, "Label", parent, {0, 0}, {0, 0}, {0, 0});
    // Spreads the anchors to the parent's corners; with the offset and size delta at zero the
    // label covers its parent exactly, which is what centres the text.
    rect->SetAnchors({0, 0}, {1, 1});
    auto* label = rect->Owner()->AddComponent<engine::ui::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetAlignment(engine::TextAlign::Center);
    label->SetVerticalAlign(engine::TextVerticalAlign::Middle);
    return label;
}

// A top bar, a button and a slider over the field, to look at the widgets in a real window.
void AddWidgets(World& world) {
    SceneObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();

    auto* bar = AddRect(world, "TopBar", canvas, {0, 1}, {20, -16}, {520, 64});
    auto* panel = bar->Owner()->AddComponent<engine::ui::Image>();
    panel->SetSprite("square");
    panel->SetColor({0.05f, 0.09f, 0.18f, 0.85f});
    AddLabel(world, bar->Owner(),
             "Wave <color=#ff9632>3</color>/10   Lives <color=#6cf08a>20</color>", 30);

    auto* face = AddRect(world, "NextWave", canvas, {1, 0}, {-24, 24}, {240, 80});
    auto* image = face->Owner()->AddComponent<engine::ui::Image>();
    image->SetSprite("square");
    image->SetColor({0.12f, 0.45f, 0.85f, 1.0f});
    face->Owner()->AddComponent<engine::ui::Button>();
    AddLabel(world, face->Owner(), "NEXT WAVE", 28);

    auto* track = AddRect(world, "Speed", canvas, {0, 0}, {24, 40}, {320, 24});
    auto* trackImage = track->Owner()->AddComponent<engine::ui::Image>();
    trackImage->SetColor({0.2f, 0.24f, 0.32f, 1.0f});
    auto* slider = track->Owner()->AddComponent<engine::ui::Slider>();
    auto* fill = AddRect(world, "Fill", track->Owner(), {0, 0}, {0, 0}, {0, 0});
    // Stretched over the track like a label, then handed to the slider before the value is set, so
    // the fill is already in place when 0.6 arrives.
    fill->SetAnchors({0, 0}, {1, 1});
    fill->Owner()->AddComponent<engine::ui::Image>()->SetColor({1.0f, 0.6f, 0.2f, 1.0f});
    slider->SetFillRect(fill);
    slider->SetValue(0.6f);
}

}  // namespace

// Only adds objects, so a second call on the same world would put a second set over the first.
void BuildDemoScene(World& world) {
    AddCameraRig(world);
    AddGround(world);
    AddPath(world);
    AddTower(world, "Cannon", {-3, 0, 4.5f}, ShapeKind::Hexagon, {0.35f, 0.8f, 1.0f, 1.0f}, 200,
             3.5f);
    AddTower(world, "Laser", {0, 0, -2.5f}, ShapeKind::Diamond, {0.5f, 1.0f, 0.5f, 1.0f}, 90, 0);
    AddTower(world, "Mortar", {7, 0, -3}, ShapeKind::Square, {1.0f, 0.85f, 0.35f, 1.0f}, 30, 4.5f);
    AddTower(world, "Beam", {-9, 0, 4.5f}, ShapeKind::Circle, {0.9f, 0.5f, 1.0f, 1.0f}, 0, 0);
    // Starting at 4, 11 and 19 along the route leaves gaps of 7 and 8 units, and the shared speed
    // keeps the creeps from catching up with each other.
    AddCreep(world, "Crawler", 4.0f, {1.0f, 0.35f, 0.3f, 1.0f}, ShapeKind::Triangle);
    AddCreep(world, "Runner", 11.0f, {1.0f, 0.55f, 0.2f, 1.0f}, ShapeKind::Triangle);
    AddCreep(world, "Brute", 19.0f, {0.95f, 0.3f, 0.6f, 1.0f}, ShapeKind::Hexagon);
    AddBase(world);
    AddWidgets(world);
}
