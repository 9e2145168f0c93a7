#pragma once

#include <string>
#include <vector>

#include "data/design_records.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "hangar/popup_ability_tower.h"

// The read-only unit info popup: a tower at any of its four levels, a spaceship, a drone or a
// pilot, with its rank stars and one row per stat, each the design value as the player's
// upgrades change it, the bonus in brackets. It keeps only the unit shown between calls, so
// the level buttons redraw the same tower at another level.
//
// For the hangar and Diva screens: activate the popup's object (warpPopupManager's
// popupTowerInfo), then call ShowTowerInfo with exactly one kind flag and Level -1 for the
// player's own unit:
//   info->ShowTowerInfo(towerId, -1, true, false, false, false);   // a tower
//   info->ShowTowerInfo(shipId, -1, false, true, false, false);    // a spaceship
class TowerPopupManager : public engine::Component {
    ENGINE_COMPONENT(TowerPopupManager)
  public:
    static constexpr int kStarSlots = 8;
    static constexpr int kLevelButtons = 4;
    static constexpr float kImageFrom = 0.2f;
    static constexpr float kImageSeconds = 0.55f;

    engine::Ref<engine::ui::Image> MainTowerImage;
    engine::Ref<engine::ui::Text> TowerName;
    engine::Ref<engine::ui::Text> LevelTxt;
    std::vector<engine::Ref<engine::SceneObject>> ListStarLight;  // earned rank stars
    std::vector<engine::Ref<engine::SceneObject>> ListStarDark;   // rank slots
    engine::Ref<engine::ui::Image> PilotImage;
    engine::Ref<engine::SceneObject> WarpPilot;
    engine::Ref<engine::SceneObject> WarpBtnLev;
    // The tower view's level buttons 1 to 4, in order.
    std::vector<engine::Ref<engine::ui::Button>> LevelButtons;
    engine::Ref<engine::SceneObject> warpAbility;
    // The scene object whose PopupAbilityTower is the row template.
    engine::Ref<engine::SceneObject> ItemAbilty;
    // Shown when the design tables have nothing for the unit or level asked for.
    engine::Ref<engine::ui::Text> NoDataTxt;
    engine::Ref<engine::ui::Button> CloseBtn;
    int CurrentTowerID = -1;

    void ShowTowerInfo(int TowID, int Level, bool IsTower, bool IsSpaceship, bool IsDrone,
                       bool IsPilot);
    // Level buttons 1 to 4 redraw the tower shown at that level; other numbers do nothing.
    void showTowerByLevel(int BtnID);
    // The stat record of `AllDataTower` with that TowerID and TowerLevel (the last such);
    // with Level below 0 the last record of that TowerID; null when none matches.
    static const TowerScriptAbleObj* GetTowerDataObj(
        const std::vector<TowerScriptAbleObj>& AllDataTower, int ID, int Level);
    void UpgradeAbility() {}

    // The rows currently shown (the ones a redraw replaced are already gone from the list).
    std::vector<PopupAbilityTower*> Rows() const;

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;
    void OnTornDown() override;

  private:
    void ShowTowerSection(int TowID, int Level);
    void ShowShipSection(int TowID, bool isDrone);
    void ShowPilotSection(int TowID);
    void ShowUnit(const std::string& icon, const std::string& name, int rank, int maxRank);
    void ShowStars(int rank, int maxRank);
    void ClearRows();
    PopupAbilityTower* AddRow(const std::string& icon, const std::string& name,
                              const std::string& value, const std::string& bonus,
                              bool showBonus = true);
    void ShowNoData(bool noData);

    std::vector<std::pair<engine::Ref<engine::ui::Button>, int>> listeners_;
};
