/*
 * Plays a sound when the rank-up dialog opens and routes its confirm button back to the screen
 * that opened it. The opener must set parrent, _Type and UnitID before the press, because they
 * select the component to call and the unit to name. Costs are not checked here, and the dialog
 * does not close itself.
 */
#include "hangar/popup_rank_up.h"

#include "data/key_audio.h"
#include "engine/audio/sound_player.h"
#include "hangar/hangar_widgets.h"
#include "hangar/space_ship_scene_manager.h"
#include "hangar/tower_upgrade_control.h"

void PopupRankUp::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "parrent", parrent);
    engine::Field(v, "TitleName", TitleName);
    engine::Field(v, "_Type", _Type);
    engine::Field(v, "UnitID", UnitID);
    engine::Field(v, "ImageTower", ImageTower);
    engine::Field(v, "Price1", Price1);
    engine::Field(v, "Price2", Price2);
    engine::Field(v, "ListStar1", ListStar1);
    engine::Field(v, "ListStar2", ListStar2);
    engine::Field(v, "RankTxt1", RankTxt1);
    engine::Field(v, "RankTxt2", RankTxt2);
    engine::Field(v, "IconProfrag", IconProfrag);
    engine::Field(v, "ProFragValueTxt", ProFragValueTxt);
    engine::Field(v, "NomalFragValueTxt", NomalFragValueTxt);
    engine::Field(v, "RankUpBtn", RankUpBtn);
}

void PopupRankUp::OnActivated() {
    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_game_popup);
}

void PopupRankUp::OnStarted() {
    if (engine::ui::Button* button = RankUpBtn.Get()) {
        clickListener_ = button->Clicked().AddListener([this] { RankUpClick(); });
    }
}

void PopupRankUp::OnTornDown() {
    // Without a start there is no listener to take off.
    if (!HasStarted()) return;
    if (engine::ui::Button* button = RankUpBtn.Get())
        button->Clicked().RemoveListener(clickListener_);
}

// Rank 3 asks for the first 3 stars in the left-hand list, ListStar1, and the first 4 in
// ListStar2.
void PopupRankUp::ShowStars(int rank) {
    hangar_widgets::ShowFirst(ListStar1, rank);
    hangar_widgets::ShowFirst(ListStar2, rank + 1);
}

void PopupRankUp::RankUpClick() {
    engine::SceneObject* opener = parrent.Get();
    if (opener == nullptr) return;
    // The unit kind tells which component to expect on the opener: the tower screen for towers,
    // the hangar manager for the other three. If the opener lacks that component, the press does
    // nothing.
    switch (_Type) {
        case UnitType::Tower:
            if (auto* screen = opener->GetComponent<TowerUpgradeControl>())
                screen->RankUpBtnClick(static_cast<int>(_Type), UnitID);
            return;
        case UnitType::Spaceship:
        case UnitType::Drone:
        case UnitType::Pilot:
            if (auto* hangar = opener->GetComponent<SpaceShipSceneManager>())
                hangar->RankUpBtnClick(static_cast<int>(_Type), UnitID);
            return;
    }
}
