#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/design_records.h"
#include "data/my_level_logic.h"
#include "data/user_data.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "hangar/hangar_fwd.h"
#include "hangar/hangar_look.h"
#include "hangar/my_tower_list_item.h"
#include "hangar/my_tower_upgrade_item.h"
#include "hangar/my_used_item.h"
#include "menu/tower_upgrade_screen_base.h"

// The tower screen: every tower of the design list in a scrolling list, and the selected
// tower's panel (rank stars, level bar, fragments, the level button with its coin price, one
// row per ability with its own upgrade). Towers are bought with gems, levelled with coins up to
// their rank's cap, ranked up with fragments and coins through the shared rank-up popup (at
// their design's last rank they take no more levels), and their abilities upgraded with coins.
// Below the panel, the six-slot line-up chooses the towers a battle gets: Use enters placement
// mode, the next slot pressed takes the selected tower; Unequip takes it out again, except the
// last tower, since a battle needs something to build.
//
// A panel over the menu's tab panels, opened by the home panel's line-up (and the hangar's
// Towers button) with the tower to show; Back or any bottom-bar switch closes it. The first
// activation comes before OnStarted, which builds the rows and draws the panel; later ones
// select the tower asked for. Changes go into the live profile and are saved at once.
class TowerUpgradeControl : public TowerUpgradeScreenBase {
    ENGINE_COMPONENT(TowerUpgradeControl)
  public:
    static engine::Ref<TowerUpgradeControl> Instance;

    static constexpr int kLineUpSlots = 6;
    static constexpr float kScrollSeconds = 0.35f;
    static constexpr float kScrollLineStep = -0.05f;
    static constexpr int kRowsPerLine = 3;
    static constexpr float kLevelGrowth = 0.035f;
    static constexpr int kLevelStartPrice = 1250;
    static constexpr float kAbilityGrowth = 0.085f;
    static constexpr int kAbilityStartPrice = 350;
    static constexpr float kAbilityRowHeight = 78.0f;
    static constexpr const char* kLastTowerMessage = "Keep at least one tower in the line-up!";

    TowerUpgradeControl() { CurrentTowerID = 0; }

    // --- Run-time state.
    std::vector<engine::Ref<MyTowerListItem>> AllListItems;
    std::vector<engine::Ref<MyTowerUpgradeItem>> allTowerUpgradeItems;
    std::vector<engine::Ref<MyUsedItem>> AllUsedItem;
    MyLevelLogic _logic;
    bool IsStart = false;

    // --- Scene references: the tower list and its action frame.
    engine::Ref<engine::SceneObject> WarpListTower;
    engine::Ref<engine::ui::ScrollView> ListTowerScrollRect;
    engine::Ref<engine::SceneObject> RowTemplate;
    engine::Ref<engine::SceneObject> WarpBtnUse;
    engine::Ref<engine::ui::Button> BtnUse;
    engine::Ref<engine::ui::Button> BtnUnquip;
    engine::Ref<engine::ui::Button> BtnBuy;
    engine::Ref<engine::ui::Button> BtnInfo;
    engine::Ref<engine::ui::Button> BtnLock;
    engine::Ref<engine::ui::Text> PriceTxt;
    engine::Ref<engine::ui::Button> BackBtn;

    // --- The panel.
    engine::Ref<engine::ui::Text> MainTowerName;
    engine::Ref<engine::ui::Image> MainTowerImage;
    engine::Ref<engine::ui::Text> RankLevel;
    std::vector<engine::Ref<engine::SceneObject>> ListStarActive;
    std::vector<engine::Ref<engine::SceneObject>> ListStarBlack;
    engine::Ref<engine::ui::Text> RankExpTxt;
    engine::Ref<engine::ui::Image> RankExpSlider;
    engine::Ref<engine::ui::Text> RankFlagmentTxt;
    engine::Ref<engine::ui::Text> RankPriceTxt;
    engine::Ref<engine::SceneObject> RankUpPriceIcon;
    engine::Ref<engine::ui::Button> RankUpBtn;
    ButtonLook NomalSpriteBtn;
    ButtonLook RankUpSpriteBtn;
    engine::Ref<engine::SceneObject> RankUpTxt;
    engine::Ref<engine::SceneObject> RankUpArrow;
    engine::Ref<engine::SceneObject> warpListUpgrade;
    engine::Ref<engine::ui::ScrollView> UpScroolRect;
    engine::Ref<engine::SceneObject> AbilityRowTemplate;
    engine::Ref<engine::SceneObject> MyPopupRankUp;

    // --- The line-up.
    engine::Ref<engine::SceneObject> WarpListUsedTower;
    engine::Ref<engine::SceneObject> UsedSlotTemplate;
    engine::Ref<engine::ui::Text> TotalUsedTxt;

    // --- The screen.
    void StartItemInit();
    void InitAllListTower();
    void ClickShowinfoTower(int BtnID);
    void ShowFrameSelectTower();
    void ShowAbilityCurrentTower(bool IsResetScroll, bool IsShowFxLvup, int IdUp);
    double GetTowerPriceDouble(const MyTowerInfo& info, int TowerID) const;
    std::string GetTextPriceTower(const MyTowerInfo& info, int TowerID) const;
    double GetAbilityTowerPriceDouble(const MyTowerInfo& info, int AbilityID,
                                      int CurrentTowerID) const;
    std::string GetTextAbilityTowerPrice(const MyTowerInfo& info, int AbilityID,
                                         int CurrentTowerID) const;
    void ClickTowerLvUp();
    void RankUpBtnClick(int type, int TowID);
    void UpgradeAbiltity(int TowerListID, int AbilityID);
    void BuyClick();
    void InfoClick();
    void BuyUnlock(int SelectID);
    void Close();

    // --- The line-up.
    void Init6UseTower();
    void UseClick();
    void ClickChangeItem(int BtnID, int OldTowerListID);
    void ClickUsedItem(int BtnID, int TowerID);
    void UnquipClick();
    void CancelChangeTower();
    // Towers in the line-up now.
    int LineUpCount() const;

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnStarted() override;
    void OnTornDown() override;

  private:
    void Listen(const engine::Ref<engine::ui::Button>& button, std::function<void()> action);
    void ShowRankUpPopup(const MyTowerInfo& record);
    void ScrollToRow(const MyTowerListItem& row, int index);
    void CloseOnTabChange(int tab);
    MyTowerListItem* RowOf(int towerID) const;

    std::vector<std::pair<engine::Ref<engine::ui::Button>, int>> listeners_;
};
