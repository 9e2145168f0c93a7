#pragma once

#include "engine/core/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

// An on/off switch; a click flips it. Its check mark graphic shows only while it is on. In a
// group, turning one toggle on turns the others off, and unless the group allows it the one
// that is on cannot be clicked off.
class Toggle : public Selectable {
    ENGINE_COMPONENT(Toggle)
  public:
    void Visit(FieldVisitor& v) override;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    ToggleGroup* Group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);
    Graphic* CheckMark() const { return checkMark_.Get(); }
    void SetCheckMark(Graphic* graphic);

    UIEvent<bool>& ValueChanged() { return valueChanged_; }

    uint32_t HandledPointerEvents() const override;
    void OnPointerClick(const PointerEventData& data) override;

  protected:
    void OnActivated() override;

  private:
    void Set(bool on, bool notify);
    void UpdateCheckMark();

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
    Ref<Graphic> checkMark_;
    UIEvent<bool> valueChanged_;
};

}  // namespace engine::ui
