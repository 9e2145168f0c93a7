#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "hangar/button_bindings.h"

class DivasSceneControl;

// The detail popup of one owned Diva, docked beside the team on the Diva screen so the slots
// stay in reach: picture, name, rarity, attack bonus and its growth per level, level and the
// heart bar, start wave and the four ability lines (locked beyond her rarity). Its buttons feed
// hearts (1 or 5 a time), put her into a slot or take her out, and ask to dismiss her. The
// screen draws it (DivasSceneControl::ShowPopupDiva) and does the levelling; the popup holds
// the widgets and the waiting-for-a-slot state of its Assign button, which every activation
// resets.
class DivaDetailPopup : public engine::Component {
    ENGINE_COMPONENT(DivaDetailPopup)
  public:
    engine::Ref<DivasSceneControl> parrent;
    int UniqueListID = -1;
    bool InUse = false;
    int CurrentxUp = 1;  // hearts a feed: 1 or 5
    bool IsClickAssign = false;
    engine::Ref<engine::ui::Image> DivaImage;
    engine::Ref<engine::ui::Image> FrameBg;
    engine::Ref<engine::ui::Image> ExpSlider;  // fill 0..1
    engine::Ref<engine::ui::Text> NameAngel;
    engine::Ref<engine::ui::Text> RareTxt;
    engine::Ref<engine::ui::Text> DamageTxt;
    engine::Ref<engine::ui::Text> UpTxt;
    engine::Ref<engine::ui::Text> WaveTxt;
    engine::Ref<engine::ui::Text> AssignTxt;
    engine::Ref<engine::ui::Text> X1Txt;
    engine::Ref<engine::ui::Text> LvTxt;
    engine::Ref<engine::ui::Text> HeartNumtxt;
    engine::Ref<engine::ui::Text> ExpTxt;  // hearts fed of the need, on the bar
    std::vector<engine::Ref<engine::ui::Text>> ListAbilitytxt;
    std::vector<engine::Ref<engine::SceneObject>> ListLockIcon;
    engine::Ref<engine::SceneObject> HeartFx;
    engine::Ref<engine::SceneObject> RankUpFx;
    engine::Ref<engine::ui::Button> Closebtn;
    engine::Ref<engine::ui::Button> Dismissbtn;
    engine::Ref<engine::ui::Button> AssignBtn;
    engine::Ref<engine::ui::Button> x1Btn;
    engine::Ref<engine::ui::Button> LevelGiftBtn;
    engine::Ref<engine::ui::Button> AvataBtn;

    void CheckStatus();
    void X1Click();
    void UpgradeClick();
    void AssignUnassignClick();
    void SetAssignTxt(bool isAssign);
    void DissmisClick();
    void CloseClick();
    void AutoHide(engine::Ref<engine::SceneObject> object);
    // Waits 1 s of game time, then hides the object.
    engine::Routine AutoDisableTimer(engine::Ref<engine::SceneObject> object);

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
