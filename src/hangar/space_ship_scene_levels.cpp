// The hangar's level button, its price and fragment texts, the rank-up popup's filling and the
// rank-up itself.

#include "data/game_data_manager.h"
#include "data/key_audio.h"
#include "data/my_event_control.h"
#include "data/my_level_config.h"
#include "engine/audio/sound_player.h"
#include "hangar/hangar_purchase.h"
#include "hangar/hangar_units.h"
#include "hangar/hangar_widgets.h"
#include "hangar/popup_rank_up.h"
#include "hangar/space_ship_scene_manager.h"
#include "menu/menu_text.h"

using hangar_widgets::SetText;

// Prices the unit's next step, for the level button, the rank-up popup and the rank-up itself, so
// the three show and charge the same figure. The rank comes from the unit's record and not from
// the unnamed argument, for which the callers here pass 0. A result of -1 means there is no price,
// because the record or design is missing or the rank is the last; callers must test for a
// negative value before they pay.
double SpaceShipSceneManager::GetShipPriceDouble(int tabID, int TowerID, float /*Rank*/,
                                                 float UpValue, int StartPrice) const {
    const hangar_units::UnitRecord record = hangar_units::RecordOf(tabID, TowerID);
    const hangar_units::UnitDesign design = hangar_units::DesignOf(tabID, TowerID);
    if (!record || !design.found) return -1.0;
    if (*record.RankLevel >= hangar_units::kLastHangarRank) return -1.0;
    // The price follows TotalLevel, which both a bought level and a rank-up raise. It doesn't
    // follow RankExp, so emptying the level bar at a rank-up doesn't bring the price down.
    return _logic.GetAbUpgradePrice(*record.TotalLevel, static_cast<float>(design.priceRank),
                                    UpValue, StartPrice);
}

std::string SpaceShipSceneManager::GetTextPriceUpgrade(int tabID, int TowerID) const {
    const double price = GetShipPriceDouble(tabID, TowerID, 0.0f, kLevelGrowth, kLevelStartPrice);
    // The negative marker also covers a missing record or design, so those read as "-Max-" too.
    if (price < 0.0) return "-Max-";
    return _logic.GetShortNumber(price);
}

std::string SpaceShipSceneManager::GetFragmentString(int TabID, int CurrentID) const {
    const hangar_units::UnitRecord record = hangar_units::RecordOf(TabID, CurrentID);
    const int* pro = hangar_units::ProFragments(TabID);
    if (!record || pro == nullptr) return {};
    // The tab's shared stock comes first in its own colour, then the unit's own fragments over
    // what its rank needs: a shared 5, an own 12 and a need of 20 read as 5+12/20.
    return menu_text::Concat("<color=#F872E1>", *pro, "</color>", "+", *record.TotalFlagment, "/",
                             _logic.GetMaxFlagment(*record.RankLevel));
}

void SpaceShipSceneManager::CurrentClickUpgrade() {
    // Neither the coin nor the rank-up mark shows for a unit not owned: nothing to buy.
    const bool coinShown = CoinObj && CoinObj->ActiveSelf();
    const bool rankUpShown = RankUpObj && RankUpObj->ActiveSelf();
    if (!coinShown && !rankUpShown) return;
    // The unit comes from ShownUnit, as in RankUpBtnClick, so a press on the button and a
    // confirmed rank-up pick their unit the same way.
    const int unit = ShownUnit();
    const hangar_units::UnitRecord record = hangar_units::RecordOf(currentTabSelect, unit);
    if (!record || !*record.IsActive) return;
    const double price =
        GetShipPriceDouble(currentTabSelect, unit, 0.0f, kLevelGrowth, kLevelStartPrice);
    // The record is known to exist by now, so a negative price means the last rank or a unit
    // without a design. This must come before Pay, which would otherwise be handed -1.
    if (price < 0.0) {
        MyEventControl::TriggerShowTogleMessage("max lv");
        return;
    }
    // One button has two jobs. With a bar of 10, a press at RankExp 9 buys the tenth level, and
    // the next press finds 10 and opens the popup without taking coins.
    if (*record.RankExp >= _logic.GetMaxLevel(*record.RankLevel)) {
        // The popup's types count from one and the tabs from zero, so one is added here and taken
        // off again in ShowPopupRankUp and RankUpBtnClick.
        ShowPopupRankUp(currentTabSelect + 1, unit);
        return;
    }
    // A failed payment leaves both counters as they were. They rise together, but RankExp starts
    // again at each rank while TotalLevel keeps growing.
    if (!hangar_purchase::Pay(hangar_purchase::Currency::Coins, price)) return;
    *record.RankExp += 1;
    *record.TotalLevel += 1;
    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_touch);
    hangar_purchase::Commit();
    ShowCurrentSelectSpaceShip(currentTabSelect, CurrentSelectID);
}

// Fills the popup from the record and the panel without charging or changing anything; the cost is
// taken in RankUpBtnClick.
void SpaceShipSceneManager::ShowPopupRankUp(int type, int TowID) {
    const int tab = type - 1;
    const hangar_units::UnitRecord record = hangar_units::RecordOf(tab, TowID);
    engine::SceneObject* object = MyPopupRankUp.Get();
    if (!record || object == nullptr) return;
    object->SetActive(true);
    auto* popup = object->GetComponent<PopupRankUp>();
    if (popup == nullptr) return;
    const int rank = *record.RankLevel;
    popup->parrent = Owner();
    popup->_Type = static_cast<UnitType>(type);
    popup->UnitID = TowID;
    // The picture and name are copied from the panel on screen, not looked up by TowID, so the
    // panel must already show the same unit.
    if (engine::ui::Image* picture = CurrentSelectImage.Get())
        hangar_widgets::SetSprite(popup->ImageTower, picture->Sprite());
    if (engine::ui::Text* name = MainSpaceshipName.Get())
        SetText(popup->TitleName, name->GetText());
    popup->ShowStars(rank);
    SetText(popup->RankTxt1, menu_text::Concat("Rank ", rank));
    SetText(popup->RankTxt2, menu_text::Concat("Rank ", rank + 1));
    SetText(popup->Price1, GetTextPriceUpgrade(tab, TowID));
    SetText(popup->Price2, std::to_string(_logic.GetMaxFlagment(rank)));
    if (const MyLevelConfig* config = MyLevelConfig::instance.Get()) {
        // The cast turns a negative resource number into a very large one, so the single
        // comparison below rejects both ends of the range.
        const auto entry = static_cast<size_t>(hangar_units::ProFragmentResource(tab));
        if (entry < config->ListResourceInfo.size())
            hangar_widgets::SetSprite(popup->IconProfrag,
                                      config->ListResourceInfo[entry].ResourceImageOne);
    }
    if (const int* pro = hangar_units::ProFragments(tab))
        SetText(popup->ProFragValueTxt, std::to_string(*pro));
    SetText(popup->NomalFragValueTxt, std::to_string(*record.TotalFlagment));
}

// Carries out the confirmed rank-up. Each check that can refuse stands before the first change, so
// a refused press leaves coins, fragments and levels alone. The unit is the one ShownUnit gives,
// not the one passed in.
void SpaceShipSceneManager::RankUpBtnClick(int type, int /*TowID*/) {
    const int tab = type - 1;
    if (!hangar_units::IsTab(tab) || !GameDataManager::Exists()) return;
    const int unit = ShownUnit();
    const hangar_units::UnitRecord record = hangar_units::RecordOf(tab, unit);
    int* pro = hangar_units::ProFragments(tab);
    if (!record || pro == nullptr || !*record.IsActive) return;
    // Only a full level bar below the last rank ranks up: a second press on the confirm button
    // (the first already emptied the bar) buys nothing.
    if (*record.RankLevel >= hangar_units::kLastHangarRank ||
        *record.RankExp < _logic.GetMaxLevel(*record.RankLevel)) {
        return;
    }
    // Read before RankLevel rises, since the need belongs to the rank being left.
    const int need = _logic.GetMaxFlagment(*record.RankLevel);
    const int own = *record.TotalFlagment;
    // The two stocks count together, and they are tested before the coins are taken, so a lack of
    // fragments costs nothing.
    if (own + *pro < need) {
        MyEventControl::TriggerNotEnoughFragment();
        return;
    }
    const double price = GetShipPriceDouble(tab, unit, 0.0f, kLevelGrowth, kLevelStartPrice);
    if (!hangar_purchase::Pay(hangar_purchase::Currency::Coins, price)) return;
    const bool ownFragmentsOnly = own >= need;
    // Own fragments go first and the shared stock covers the rest. With a need of 20, an own 12
    // and a shared 10, own drops to 0 and shared to 2; with an own 25, own drops to 5 and shared
    // stays at 10.
    if (ownFragmentsOnly) {
        *record.TotalFlagment -= need;
    } else {
        *record.TotalFlagment = 0;
        *pro -= need - own;
    }
    *record.RankExp = 0;
    *record.TotalLevel += 1;
    *record.RankLevel += 1;
    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_CollectItem);
    hangar_widgets::Show(MyPopupRankUp, false);
    hangar_purchase::Commit();
    // Counted only when the unit's own fragments paid it all, as the usage record always has.
    if (ownFragmentsOnly)
        GameDataManager::GameDataInstance->AddTrackingEvent(hangar_units::RankUpEvent(tab), 1);
    ShowCurrentSelectSpaceShip(currentTabSelect, CurrentSelectID);
}
