#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "menu/item_booster_level.h"
#include "menu/item_level_reward.h"
#include "menu/level_mode_item.h"
#include "menu/level_select_fwd.h"

// The level popup: the mode of the next attempt (chosen by the stars already earned), what it
// pays, the four start boosters and Play. The level select fills it (ShowPopupLv).
class SelectLevelModePopup : public engine::Component {
    ENGINE_COMPONENT(SelectLevelModePopup)
  public:
    engine::Ref<LevelSelectManager> _Parrent;
    int ChapID = 0;
    int LevelIDTo10 = 0;
    engine::Ref<engine::ui::Text> LevelTitle;
    engine::Ref<engine::ui::Text> TxtModeDetail;
    std::vector<engine::Ref<LevelModeItem>> ListModeObj;   // 3
    std::vector<engine::Ref<itemLevelReward>> ListReward;  // gold, gems, star, fragment
    std::vector<engine::Ref<engine::ui::Button>>
        ListBoosterBtn;  // 4, each with an ItemBoosterLevel
    engine::Ref<HintBuyBooster> _HintBuyBooster;
    engine::Ref<engine::ui::Button> Playbutton;
    engine::Ref<engine::ui::Button> CloseButton;

    // Mark k active, the others not.
    void InitModeImage(int k);
    void PlayBtnClick();
    void Close();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;
    void OnTornDown() override;

  private:
    int playListener_ = 0;
    int closeListener_ = 0;
};
