#pragma once

#include <string>
#include <vector>

#include "data/my_level_config.h"
#include "data/user_data.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "menu/item_booster_level.h"
#include "menu/my_level_item.h"
#include "menu/select_level_mode_popup.h"

// The campaign level select: one chapter at a time as a page of ten level buttons with stars,
// locks and boss marks; paging through the 60 chapters (arrows and drags); the level popup
// with the mode of the next attempt, its rewards and the four start boosters; the start of a
// battle behind a one-second loading cover; the chapter star chest; the rate prompt.
//
// Timing: hidden pages at creation, the chapter is drawn at start (the profile's selected
// chapter) and again at every page turn. Play spends the chosen boosters and saves at once;
// one second of game time later the choice goes into the configuration and the profile and
// the battle scene loads. The start runs once, however often Play is pressed meanwhile.
class LevelSelectManager : public engine::Component {
    ENGINE_COMPONENT(LevelSelectManager)
  public:
    static constexpr int kBoosterCount = 4;
    static constexpr int kBoosterPack = 5;
    static constexpr int kBoosterPackPrice = 250;
    static constexpr float kLoadingSeconds = 1.0f;
    static constexpr float kPopInSeconds = 0.6f;
    static constexpr float kPopInStep = 0.06f;
    static constexpr const char* kFirstPopupRateKey = "FirstPopupRate";

    std::vector<engine::Ref<WarpLevelItem>> ListWarpItem;
    engine::Ref<engine::ui::Text> TextTitle;
    engine::Ref<engine::ui::Button> RewardChest;
    engine::Ref<engine::ui::Text> ChestStarTxt;
    std::vector<std::string> ChestSprite;  // by chest number 0-2
    engine::Ref<MyLevelConfig> _MyLevelConfig;
    int CurrentChap = 0;
    engine::Ref<SelectLevelModePopup> LvPopup;
    engine::Ref<PopupBuyBooster> _PopupBuyBooster;
    engine::Ref<engine::SceneObject> LoadingObj;
    std::vector<bool> ListBoosterActive;
    engine::Ref<engine::SceneObject> RateIcon;
    engine::Ref<engine::SceneObject> popupRate;
    engine::Ref<engine::ui::Button> RateBtn;
    // The arrows and the way back home.
    engine::Ref<engine::ui::Button> NextBtn;
    engine::Ref<engine::ui::Button> BackBtn;
    engine::Ref<engine::ui::Button> HomeBtn;

    void LevelInit();
    void NextBtnClick();
    void BackBtnClick();
    void ShowPopupLv(int chapID, int LevelID, int StarNum, int UniqueLv);
    // The start sequence of Play.
    void GoToLevel(int chapID, int LevelID);
    bool IsStarting() const { return starting_; }

    void InitBooster();
    void BoosterClick(int BoosterID, int Value);
    void ShowHintBooster(int id);
    void ShowBuyBooster(int id);
    void BuyBooster(int id);
    void ResetActiveBooster();
    void CheckSaveListBooster();

    void OpenCHest();
    void CheckChestComplete();

    void CheckRateBtn();
    void ClickRate();
    void AllChapBtnClick() {}

    // Icons and texts of the resource table: the pro fragment of unit kind ProID (0-3), and
    // the start booster id (0-3); entry 0 (coins) for other numbers.
    static std::string GetPSprite(int ProID);
    static std::string GetResSprite(int id);
    static std::string GetResDetail(int id);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnTornDown() override;

  private:
    engine::Routine LoadScene(int chapID, int LevelID);
    void DrawChest(int points, int chestNum);
    void DrawLevel(MyLevelItem& button, const CampainLevelInfo& level, const SaveLevelData& saved);
    void HideAllPages();
    void BindButtons();

    bool starting_ = false;
    std::vector<std::pair<engine::Ref<engine::ui::Button>, int>> listeners_;
};
