#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/draw_context.h"

namespace engine {
class World;
class SceneObject;
}  // namespace engine

namespace engine::ui {

class Canvas;
class Graphic;

// The topmost graphic under a point that takes the pointer, and its object.
struct HitResult {
    Graphic* graphic = nullptr;
    SceneObject* object = nullptr;
    explicit operator bool() const { return object != nullptr; }
};

// Whether an object clips what lies below it (it has an enabled RectMask).
bool ClipsChildren(const SceneObject& object);

// Draws a canvas's hierarchy: depth first, an object's graphics before its children, siblings
// in order, so later siblings cover earlier ones.
void DrawCanvas(const Canvas& canvas, DrawContext& context);

// Searches in the reverse of drawing order, so what is drawn on top is hit first. Inactive
// objects, graphics that are not raycast targets, graphics under a canvas group that does not
// block the pointer and points outside a clipping ancestor are passed over.
// `mayUnblock` false promises that no active canvas group ignores its parents, so nothing
// below a group that lets the pointer through needs a look.
HitResult HitTest(const std::vector<Canvas*>& canvases, glm::vec2 screenPoint,
                  bool mayUnblock = true);

}  // namespace engine::ui
