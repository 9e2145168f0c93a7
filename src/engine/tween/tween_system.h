#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/world.h"
#include "engine/tween/tween_handle.h"

namespace engine {

namespace ui {
class CanvasGroup;
class Graphic;
class Image;
}  // namespace ui

// Every running tween of a world, advanced once a frame in the tween phase (after the
// routines) by the frame's game time, or its real time for real-time tweens. A tween starts
// moving in the frame it is made; its start value is read when its delay is over. The ease is
// OutQuad unless set. Tweens of a destroyed target end silently.
class TweenSystem : public FrameSystem {
  public:
    // The world's tween system, added when it has none.
    static TweenSystem& Install(World& world);

    void OnTweenPhase(World& world) override;
    void Advance(float gameSeconds, float realSeconds);

    // Position, world or local, whole or along one axis (0 x, 1 y, 2 z).
    TweenHandle Move(SceneObject* object, const glm::vec3& to, float duration);
    TweenHandle LocalMove(SceneObject* object, const glm::vec3& to, float duration);
    TweenHandle MoveAxis(SceneObject* object, int axis, float to, float duration);
    TweenHandle LocalMoveAxis(SceneObject* object, int axis, float to, float duration);
    // Rotation along the shortest arc, world or local.
    TweenHandle Rotate(SceneObject* object, const glm::quat& to, float duration);
    TweenHandle LocalRotate(SceneObject* object, const glm::quat& to, float duration);
    // Local rotation by Euler angles in degrees (yaw · pitch · roll), which can turn past
    // 180 degrees: a relative (0, 0, 45) turns by 45 degrees about z.
    TweenHandle LocalRotateEuler(SceneObject* object, const glm::vec3& toDegrees, float duration);
    // Local scale.
    TweenHandle Scale(SceneObject* object, const glm::vec3& to, float duration);
    TweenHandle Scale(SceneObject* object, float to, float duration);
    // Alpha of a canvas group, or of an image's or text's colour.
    TweenHandle Fade(ui::CanvasGroup* group, float to, float duration);
    TweenHandle Fade(ui::Graphic* graphic, float to, float duration);
    // An image's fill amount.
    TweenHandle Fill(ui::Image* image, float to, float duration);
    // Any float; with a `target`, the tween ends silently when the target is destroyed.
    TweenHandle To(std::function<float()> get, std::function<void(float)> set, float to,
                   float duration, const Object* target = nullptr);

    // Ends every tween of `target` (an object: also those of its components); with `complete`
    // each jumps to its end and completes. Returns how many were running.
    int KillTarget(const Object* target, bool complete = false);
    void KillAll();
    bool IsTweening(const Object* target) const;
    size_t ActiveCount() const;

    Tween* Find(uint64_t id) const;

  private:
    TweenHandle Add(const Object* target, std::unique_ptr<TweenChannel> channel, float duration);

    std::vector<std::unique_ptr<Tween>> tweens_;
    std::unordered_map<uint64_t, Tween*> byId_;
    uint64_t nextId_ = 0;
};

}  // namespace engine
