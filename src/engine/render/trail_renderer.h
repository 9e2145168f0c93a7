#pragma once

#include <deque>
#include <string>

#include <glm/vec3.hpp>

#include "engine/render/drawable.h"

namespace engine {

// A ribbon left behind a moving object: a point is dropped whenever the object has moved at
// least `minVertexDistance`, and each point fades out `time` seconds of game time after it was
// dropped. Width and colour run from the start values at the object to the end values at the
// oldest point.
class TrailRenderer : public Drawable {
    ENGINE_COMPONENT(TrailRenderer)

  public:
    float time = 0.5f;
    float minVertexDistance = 0.1f;
    float startWidth = 0.3f;
    float endWidth = 0.0f;
    Color startColor{1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    std::string texture;
    bool emitting = true;
    bool additive = false;
    LineAlignment alignment = LineAlignment::View;

    void Visit(FieldVisitor& v) override;
    void Draw(DrawContext& context) override;

    void Clear() { trail_.clear(); }
    // Dropped points still alive, oldest first (the object's own position is not among them).
    size_t PointCount() const { return trail_.size(); }
    glm::vec3 PointPosition(size_t index) const { return trail_[index].position; }

  protected:
    void OnActivated() override;
    void OnFrame() override;

  private:
    struct TrailPoint {
        glm::vec3 position;
        double bornAt;
    };
    void Prune(double now);

    std::deque<TrailPoint> trail_;
    double now_ = 0.0;
};

}  // namespace engine
