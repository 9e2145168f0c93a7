#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "hangar/button_bindings.h"

// One cell of the Diva screen's list: her picture in her rarity's frame, level, attack bonus,
// the "new" badge and the in-team mark. Outside fusion a touch opens her detail popup; in
// fusion mode a touch selects or deselects her as material, and a covered cell (in the team,
// Divine, or not matching the selection) ignores touches. Cells are rebuilt from the profile
// on every list change.
class ListDivaItem : public engine::Component {
    ENGINE_COMPONENT(ListDivaItem)
  public:
    engine::Ref<engine::SceneObject> Parrent;  // the screen's object
    int ItemRare = 0;
    int DivaID = -1;
    int LevelNum = 1;
    int UniqueDivaID = -1;
    engine::Ref<engine::ui::Image> FrameBg;
    engine::Ref<engine::SceneObject> ActiveSelect;  // fusion selection mark
    engine::Ref<engine::ui::Button> ThisBtn;
    engine::Ref<engine::ui::Image> DivaImage;
    engine::Ref<engine::SceneObject> NewObject;
    engine::Ref<engine::ui::Text> NameTxt;
    engine::Ref<engine::ui::Text> PowerTxt;
    engine::Ref<engine::ui::Text> LvlTxt;
    engine::Ref<engine::SceneObject> CheckImage;  // in the team
    bool IsFusionMode = false;
    bool IsSelected = false;
    engine::Ref<engine::SceneObject> BlackCover;
    bool IsUsed = false;
    bool isBlockSelect = false;

    void ClickBtn();
    // Covers or uncovers the cell for fusion.
    void SetBlocked(bool blocked);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;
    void OnTornDown() override;

  private:
    ButtonBindings bindings_;
};
