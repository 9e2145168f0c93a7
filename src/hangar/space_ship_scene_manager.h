#pragma once

#include <string>
#include <vector>

#include "data/design_records.h"
#include "data/my_level_logic.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "hangar/bg_use_spaceship.h"
#include "hangar/hangar_fwd.h"
#include "hangar/hangar_look.h"
#include "hangar/my_tower_list_item.h"

// The hangar, the menu panel of bottom-bar tab 1: spaceships, drones and pilots in three tabs
// (0, 1, 2), each a scrolling list of rows built once from the design list. Selecting a row
// draws the detail panel and lays the tab's action frame over the row: Info and Use (or
// Unequip) for an owned unit, Buy with gems (or the chapter lock) for one not owned. The
// detail panel shows the unit's rank, level bar, stat line, level button with its price and
// fragments, and one button per ability, which opens the ability upgrade popup. The level
// button buys a level with coins up to the rank's cap and then opens the rank-up popup; the
// rank-up takes the unit's own fragments (topped up from the kind's pro fragments) and coins.
//
// Changes go into the live profile and are saved at once; the battle reads the IsUsed flags.
// Every activation reopens the ship tab on the equipped ship. The first activation comes
// before OnStarted, which builds the lists; later ones redraw. One per menu scene.
//
// Which unit the buttons act on: the frame's buttons act on the row selected (the frame is
// only on show over a selected row); the level button acts on the unit the detail panel
// shows, which is unit 0 while a tab opened with none of its kind equipped has no selection
// (CurrentSelectID -1).
class SpaceShipSceneManager : public engine::Component {
    ENGINE_COMPONENT(SpaceShipSceneManager)
  public:
    static engine::Ref<SpaceShipSceneManager> Instance;

    static constexpr float kArrowSeconds = 0.55f;
    static constexpr float kScrollSeconds = 0.35f;
    static constexpr float kScrollLineStep = -0.018f;
    static constexpr int kRowsPerLine = 3;
    static constexpr float kShowTabDelay = 0.02f;
    static constexpr float kLevelGrowth = 0.035f;
    static constexpr int kLevelStartPrice = 1250;

    // --- Run-time state.
    int currentTabSelect = 0;
    int CurrentSelectID = 0;
    bool isStart = false;
    std::vector<engine::Ref<MyTowerListItem>> allSpaceShipItem;
    std::vector<engine::Ref<MyTowerListItem>> allDroneItem;
    std::vector<engine::Ref<MyTowerListItem>> allPilotItem;
    MyLevelLogic _logic;

    // --- Scene references: lists and tabs.
    engine::Ref<engine::SceneObject> RowTemplate;
    engine::Ref<engine::SceneObject> WarpContentSpacehip;
    engine::Ref<engine::SceneObject> WarpContentDrone;
    engine::Ref<engine::SceneObject> WarpContentPilot;
    engine::Ref<engine::ui::ScrollView> ScrollRectSpacehip;
    engine::Ref<engine::ui::ScrollView> ScrollRectDrone;
    engine::Ref<engine::ui::ScrollView> ScrollRectPilot;
    engine::Ref<BgUseSpaceship> SelectObjectSpaceShip;
    engine::Ref<BgUseSpaceship> SelectObjectDrone;
    engine::Ref<BgUseSpaceship> SelectObjectPilot;
    engine::Ref<engine::ui::Button> TabSpaceShipBtn;
    engine::Ref<engine::ui::Button> TabDroneBtn;
    engine::Ref<engine::ui::Button> TabPilotBtn;
    std::vector<engine::Ref<engine::SceneObject>> ListTabNoti;
    engine::Ref<engine::SceneObject> SelectArrow;
    std::vector<engine::Ref<engine::SceneObject>> Selectpos;

    // --- The equipped summary.
    engine::Ref<engine::ui::Image> CurrentSpaceShipUse;
    std::vector<engine::Ref<engine::SceneObject>> ListCurrentStarRank;
    engine::Ref<engine::ui::Image> CurrentImageDroneUse;
    engine::Ref<engine::ui::Text> DroneRankTxt;
    engine::Ref<engine::ui::Image> CurrentImagePiloteUse;
    engine::Ref<engine::ui::Text> PilotRankTxt;
    engine::Ref<engine::ui::Button> CurrentSpaceShipBtn;
    engine::Ref<engine::ui::Button> CurrentDroneBtn;
    engine::Ref<engine::ui::Button> CurrentPilotBtn;
    engine::Ref<engine::SceneObject> MyPopupRankUp;

    // --- The detail panel.
    engine::Ref<engine::ui::Image> CurrentSelectImage;
    engine::Ref<engine::ui::Text> MainSpaceshipName;
    engine::Ref<engine::ui::Text> CurrenrRankTxt;
    engine::Ref<engine::ui::Text> CurrenrRankexp;
    engine::Ref<engine::ui::Image> CurrentExpSlider;
    engine::Ref<engine::ui::Text> DpsTxt;
    engine::Ref<engine::ui::Text> CurentPriceTxt;
    engine::Ref<engine::ui::Text> TxtFragment;
    engine::Ref<engine::ui::Button> CurentUpgradeBtn;
    ButtonLook NomalBtnSprite;
    ButtonLook LockBtnSprite;
    ButtonLook RankUpBtnSprite;
    engine::Ref<engine::SceneObject> CoinObj;
    engine::Ref<engine::SceneObject> LockIcon;
    engine::Ref<engine::SceneObject> RankUpObj;
    engine::Ref<engine::SceneObject> WarpCurrentAbility;
    engine::Ref<engine::SceneObject> AbilityItemTemplate;

    // --- Tabs, rows, equipping and buying.
    void RegisterBtn();
    int GetCurrentUseSpaceShip(int tabID) const;
    void ClearChild(engine::SceneObject* container);
    void InitSpaceshipList(const std::vector<UnitTemplateInfo>& list, int CurrentTab);
    void InitPilotList(const std::vector<PilotScriptableObj>& list);
    void showCurrentUse();
    void SelectTap(int SelectTab);
    void ShowFrameSelectTower(int TabID, int CurrentItemID);
    void CheckNewTower();
    void checkCloseAbilityPopup();
    void ClickShowInfoSpaceship(int BtnID);
    void ClickShowInfoDrone(int BtnID);
    void ClickShowInfoPilot(int BtnID);
    void BtnInfoClickHandle(int TabID, int BtnType);
    void SetUseItem(int TabID, int SelectID);
    void SetUnlockItem(int TabID, int SelectID);
    void SetUnequipItem(int TabID, int SelectID);
    void ShowInfoItem(int TabID, int SelectID);
    void BuyUnlock(int TabID, int SelectID);
    void ShowCurrentSpaceShip();
    void ShowCurrentDrone();
    void ShowCurrentPilot();

    // --- Levelling and rank-up.
    double GetShipPriceDouble(int tabID, int TowerID, float Rank, float UpValue,
                              int StartPrice) const;
    std::string GetTextPriceUpgrade(int tabID, int TowerID) const;
    std::string GetFragmentString(int TabID, int CurrentID) const;
    void CurrentClickUpgrade();
    void ShowPopupRankUp(int type, int TowID);
    void RankUpBtnClick(int type, int TowID);

    // --- The detail panel.
    void ShowCurrentSelectSpaceShip(int TabID, int CurrentItemID);
    void CheckStarSelect(int TowID);
    void AbilityClick(int TowID, int AbID, int type);

    // The rows of a tab (empty for another value).
    const std::vector<engine::Ref<MyTowerListItem>>& RowsOf(int tab) const;
    BgUseSpaceship* FrameOf(int tab) const;
    engine::ui::ScrollView* ScrollOf(int tab) const;
    engine::ui::Button* TabButtonOf(int tab) const;
    // The unit the detail panel shows and the level button acts on.
    int ShownUnit() const { return CurrentSelectID < 0 ? 0 : CurrentSelectID; }

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnStarted() override;
    void OnTornDown() override;

  private:
    engine::Routine WaitShowTabSelect(int tab);
    void ShowCurrentOfTab(int tab);
    void ClickRow(int tab, int BtnID);
    void ColourTabs(int selected);
    void ScrollToRow(int tab, const MyTowerListItem& row, int index);
    void ShowOwnedPicture(int tab, int index);
    void ShowAbilityButtons(int tab, int index, const std::vector<SpaceshipAbilityInfo>& list,
                            bool owned);
    MyTowerListItem* RowAt(int tab, int index) const;
    void Listen(const engine::Ref<engine::ui::Button>& button, std::function<void()> action);

    std::vector<std::pair<engine::Ref<engine::ui::Button>, int>> listeners_;
};
