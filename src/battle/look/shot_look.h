#pragma once

#include <glm/vec3.hpp>

#include "engine/render/drawable.h"

// How a shot looks in flight, by the kind of its ShootObject on the same object: a bolt is a
// bright streak along its flight, a missile a small body with a flickering flame (its smoke is
// the template's trail), a curved shot a glowing glob, a beam gets a hot spot at both ends, a
// rail slug a white line from muzzle to target that thins out, lightning a flare where it
// strikes. Drawn only between launch and hit; the colours are the shot template's.
class ShotLook : public engine::Drawable {
    ENGINE_COMPONENT(ShotLook)
  public:
    engine::Color color{0.6f, 0.95f, 1.0f, 1.0f};
    float size = 1.0f;

    void Visit(engine::FieldVisitor& v) override;
    void Draw(engine::DrawContext& context) override;

  protected:
    void OnCreated() override;
    void OnActivated() override;
    void OnFrame() override;

  private:
    glm::vec3 last_{0.0f};
    glm::vec3 heading_{0.0f, 0.0f, 1.0f};
    bool seen_ = false;
};
