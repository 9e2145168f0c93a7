#pragma once

#include <string>
#include <vector>

#include "data/reward_type.h"
#include "data/user_data.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "hangar/button_bindings.h"
#include "hangar/diva_detail_popup.h"
#include "hangar/diva_slot_item.h"
#include "hangar/list_diva_item.h"
#include "hangar/popup_dismiss.h"
#include "hangar/popup_fusion_control.h"

// The Diva gift day, kept in the save store under "AngelDailyGift" beside the profile: when
// the current gift day began (the last collection, or the record's making) and whether its
// gift was taken.
struct DailyAngelGift {
    engine::DateTime StartTime = CreationTime();
    bool IsCollected = false;

    template <class V>
    void Fields(V& v) {
        v("StartTime", StartTime);
        v("IsCollected", IsCollected);
    }
    bool operator==(const DailyAngelGift&) const = default;
};

// The Diva screen, the panel of bottom-bar tab 3: the eight team slots (two open from the
// start, six opening with the chapters), the list of every owned Diva (rarest first), and the
// flows that start here: the detail popup with levelling by hearts, putting Divas into slots
// and taking them out, fusion, the team's daily gift, the first-visit reward and dismissal.
// Every change is made in the live profile and saved at once.
//
// Timing: each activation of the panel rebuilds slots and list from the profile and closes the
// popups; the gift day and the first-visit reward are checked once, when the panel first
// starts, and the gift computed then is what a collection pays while the menu scene lives.
// One instance per menu scene, reached through `Instance`.
class DivasSceneControl : public engine::Component {
    ENGINE_COMPONENT(DivasSceneControl)
  public:
    static engine::Ref<DivasSceneControl> Instance;

    // The list's grid: four cells a row, rows 180 units apart, below the 700 units of the
    // team band at the top of the scrolled content.
    static constexpr int kCellsPerRow = 4;
    static constexpr float kRowHeight = 180.0f;
    static constexpr float kListTop = 700.0f;
    // How far the page scrolls down to bring the collection up: its hint line near the top of
    // the view, the first rows below it.
    static constexpr float kCollectionScroll = 600.0f;

    // --- Scene data.
    std::vector<engine::Ref<DivaSlotItem>> DivaSlots;
    engine::Ref<engine::SceneObject> ListDivaItemPrefab;  // template of one list cell
    engine::Ref<engine::ui::ScrollView> ItemScroll;
    engine::Ref<engine::ui::RectTransform> ContentUiSize;
    engine::Ref<engine::SceneObject> ContentListDiva;
    engine::Ref<DivaDetailPopup> PopupDivaAngel;
    int MaxAngelLevel = 10;
    // Ability description templates, one per kind (from the design data).
    std::vector<DivaAbility> DivaAbDetail;
    // Display name by DivaID (from the design data).
    std::vector<std::string> DivaNames;
    std::vector<engine::Ref<ListDivaItem>> AllDivaItems;
    engine::Ref<engine::SceneObject> helpBg;
    engine::Ref<engine::ui::Button> HelpBtn;
    engine::Ref<engine::ui::Button> FusionBtn;
    engine::Ref<PopupFusionControl> FusionPopup;
    engine::Ref<PopupDismiss> _PopupDismiss;
    engine::Ref<engine::ui::Button> GiftBtn;
    engine::Ref<engine::SceneObject> popupDivaGift;
    engine::Ref<engine::ui::Button> CollectGift;
    // Four reward views (coins, gems, fragments, hearts), each with its text first.
    std::vector<engine::Ref<engine::SceneObject>> ListRewardImage;
    engine::Ref<engine::SceneObject> PopupFirstOpenDiva;
    engine::Ref<engine::ui::Button> CollectFirstGift;
    // The summary beside the team: the count of Divas and the team's attack bonus.
    engine::Ref<engine::ui::Text> TeamSummaryTxt;
    engine::Ref<engine::ui::Text> CollectionTxt;

    // --- State.
    std::vector<RewardType> ListAngelReward;  // the gift computed at start
    std::vector<int> ListUnlockSlotChap{1, 2, 4, 6, 9, 14};
    int SelectDvId = -1;

    // --- Pictures and texts by index (out-of-range indexes get a neutral one).
    std::string SpriteOf(int divaID) const;
    std::string FrameOf(int rarity) const;
    const std::string& NameOf(int divaID) const;
    static std::string RareTxt(int rarity);
    static std::string GetUpTxt(int rarity);
    // "+7%" style texts of an attack bonus, rounded half to even.
    static int PercentOf(float fraction);

    // --- Team and list.
    void FirstInit();
    void checkUnlockSlot();
    void InitUsedDiva();
    void InitListDiva();
    static std::vector<DivaInfo> SortItem(const std::vector<DivaInfo>& list);
    static DivaInfo* GetDiva(int UniqueDivaID);
    static void ClearChild(engine::SceneObject* parent);
    void UpdateContentHeight(engine::ui::RectTransform* content, int itemCount);
    void ScrollToCollection();
    void SelectAssignDiva(int DivaOrderID);
    void CancelAssign();
    void DeSelectAssignDiva();
    void CompleteAssign(int SlotID, int DivaOrderID);
    void UnAssignDiva(int DivaOrderID);
    void ShowSelectedDiva(int DivaID);
    ListDivaItem* CellOf(int UniqueDivaID) const;
    DivaSlotItem* SlotOf(int UniqueDivaID) const;
    void ShowHelp();

    // --- Detail popup and levelling.
    void ShowPopupDiva(int UniqueDivaID, bool IsRefesh);
    void UpgradeDiva(int HeartNum, int UniqueID);
    void CheckChangeDivaUi(int UniqueID);
    std::string GetAbDetail(int abTyle, float BuffValue) const;
    static std::string ReplaceBuffValue(const std::string& text, float buff, bool IsPercent);
    // The screen's own copy of the attack-bonus draw, used at level-up and fusion.
    static float GetBuffNum(int RareNum);

    // --- Daily gift, first-visit reward, dismissal.
    void CheckAngelGift();
    std::vector<RewardType> GetListAngelReward() const;
    static int GetTotalGift(const std::vector<RewardType>& list);
    void ShowGiftPopup();
    void CollectAngelGift();
    void CheckFirstOpenReward();
    void CollectDivaReward();
    void ShowPopupDismissDiva(int DivaOrderID);
    static int CaculateDismissReturn(bool isGold, int DivaOrderID);
    void DismissDiva(int DivaOrderID);

    // --- Fusion.
    void ShowFusionPopup();
    void SetSelectFusionAll(bool IsSelect);
    void SetUseAndRality4Block(bool IsBlock);
    void SelectFusion(int DivaOrderID);
    void DeSelectFusion(int DivaOrderID);
    void SetBlackType(int DivaID, int RareNum);
    void DeSetBlock();
    void FusionDiva(int DivaID, int Rarity, const std::vector<int>& ListDelID);
    void RalityUpAngel(int DivaID, int RalityNum, const std::vector<DivaAbility>& olDivaAbilities);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnActivated() override;
    void OnStarted() override;
    void OnTornDown() override;

  private:
    void RefreshSummary();
    void Save();

    ButtonBindings bindings_;
};
