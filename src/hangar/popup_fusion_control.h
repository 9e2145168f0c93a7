#pragma once

#include <vector>

#include "data/user_data.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/draw_list.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "hangar/button_bindings.h"

class DivasSceneControl;

// One cell of the fusion popup: a material (touch to give the Diva back) or the result
// preview. Its frame takes the colour of the rarity it shows, opaque black when empty.
class FusionItemBtn : public engine::Component {
    ENGINE_COMPONENT(FusionItemBtn)
  public:
    engine::Ref<DivasSceneControl> Parrent;
    engine::Ref<engine::ui::Button> ThisBtn;
    engine::Ref<engine::ui::Image> FrameBorder;
    engine::Ref<engine::ui::Image> ImageDiva;
    bool IsStar = false;  // a star mark instead of an x mark
    engine::Ref<engine::SceneObject> xImage;
    engine::Ref<engine::SceneObject> StarImage;
    bool IsSelected = false;
    bool IsResult = false;
    int OrderDivaID = -1;
    std::vector<engine::Color> ListColor;  // by rarity

    void ItemClick();
    // Shows the Diva's picture with the frame of `rarity`, or empties the cell (rarity < 0).
    void Show(const std::string& picture, int rarity);
    void Empty();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;
    void OnTornDown() override;

  private:
    ButtonBindings bindings_;
};

// The fusion popup: three material cells, the result preview and the fuse button, docked
// beside the list while the Diva screen is in fusion mode. Three Divas of one picture and one
// rarity below Divine, none in the team, fuse into one of that picture a rarity higher. The
// popup keeps the selection (in the order chosen: the first material's abilities pass on) and
// is reset on every opening; the list side of fusion belongs to the screen.
class PopupFusionControl : public engine::Component {
    ENGINE_COMPONENT(PopupFusionControl)
  public:
    static constexpr size_t kMaterials = 3;

    engine::Ref<DivasSceneControl> Parrent;
    engine::Ref<engine::ui::Button> FusionBtn;
    engine::Ref<engine::ui::Button> CancelBtn;
    engine::Ref<engine::SceneObject> FusionImage;  // cover over the fuse button until ready
    std::vector<engine::Ref<FusionItemBtn>> ListMaterialBtn;
    engine::Ref<FusionItemBtn> ResultBtn;
    std::vector<int> ListSelectedDivaID;
    int CurrentDivaID = -1;
    int CurrentRality = -1;
    bool IsFusionReady = false;

    void checkFusionReady();
    void CheckResetList();
    void ResetResult();
    void InitListFusion();
    void SetResultDiva(int DivaID, int rareNum);
    void ClickFusion();
    void ClickCancel();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnActivated() override;
    void OnStarted() override;
    void OnTornDown() override;

  private:
    ButtonBindings bindings_;
};

// The screen these widgets report to. It holds them by handle in turn, so it is included after
// them: every file that names either sees both classes whole.
#include "hangar/divas_scene_control.h"
