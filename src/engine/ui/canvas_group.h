#pragma once

#include "engine/core/component.h"

namespace engine::ui {

// Settings that reach every widget below an object: alpha multiplies, `interactable` false
// switches every button, slider, toggle and field below off, and `blocksPointer` false lets the
// pointer pass through every graphic below (they are not hit, do not answer pointer-over-
// interface and take no events). A group with `ignoreParentGroups` starts afresh.
class CanvasGroup : public Component {
    ENGINE_COMPONENT(CanvasGroup)
  public:
    void Visit(FieldVisitor& v) override;

    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    bool BlocksPointer() const { return blocksPointer_; }
    void SetBlocksPointer(bool blocks) { blocksPointer_ = blocks; }
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool ignore);

    // The combined settings of every enabled group on `object` and above it.
    static float EffectiveAlpha(const SceneObject* object);
    static bool EffectiveInteractable(const SceneObject* object);
    static bool EffectiveBlocksPointer(const SceneObject* object);

  protected:
    void OnActivated() override;

  private:
    // Tells the interface system of a group that ignores its parents while it is active.
    void AnnounceIgnoring();

    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksPointer_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine::ui
