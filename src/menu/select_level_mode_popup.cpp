/*
 * Connects the level popup's buttons to its two actions. Starting stores a listener id for each
 * button and teardown removes the listeners by those ids; Play hands the stored chapter and level
 * to the level select, while Close only deactivates the popup's object.
 */
#include "menu/select_level_mode_popup.h"

#include "menu/level_select_manager.h"

void SelectLevelModePopup::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "_Parrent", _Parrent);
    engine::Field(v, "ChapID", ChapID);
    engine::Field(v, "LevelIDTo10", LevelIDTo10);
    engine::Field(v, "LevelTitle", LevelTitle);
    engine::Field(v, "TxtModeDetail", TxtModeDetail);
    engine::Field(v, "ListModeObj", ListModeObj);
    engine::Field(v, "ListReward", ListReward);
    engine::Field(v, "ListBoosterBtn", ListBoosterBtn);
    engine::Field(v, "_HintBuyBooster", _HintBuyBooster);
    engine::Field(v, "Playbutton", Playbutton);
    engine::Field(v, "CloseButton", CloseButton);
}

void SelectLevelModePopup::OnStarted() {
    if (engine::ui::Button* play = Playbutton.Get()) {
        playListener_ = play->Clicked().AddListener([this] { PlayBtnClick(); });
    }
    if (engine::ui::Button* close = CloseButton.Get()) {
        closeListener_ = close->Clicked().AddListener([this] { Close(); });
    }
}

void SelectLevelModePopup::OnTornDown() {
    // A popup that never started added no listeners, and its ids are still 0.
    if (!HasStarted()) return;
    if (engine::ui::Button* play = Playbutton.Get()) play->Clicked().RemoveListener(playListener_);
    if (engine::ui::Button* close = CloseButton.Get()) {
        close->Clicked().RemoveListener(closeListener_);
    }
}

// Position in the list is the mode number, and an empty slot keeps its number. For k = 1 of three,
// only the middle mark is active; a k outside the list turns them all off.
void SelectLevelModePopup::InitModeImage(int k) {
    for (size_t i = 0; i < ListModeObj.size(); ++i) {
        if (LevelModeItem* mark = ListModeObj[i].Get()) {
            mark->SetImageActive(static_cast<int>(i) == k);
        }
    }
}

void SelectLevelModePopup::PlayBtnClick() {
    // Without a level select the click does nothing.
    if (LevelSelectManager* parent = _Parrent.Get()) parent->GoToLevel(ChapID, LevelIDTo10);
}

// Closing leaves the chosen boosters unspent: only Play spends them.
void SelectLevelModePopup::Close() {
    Owner()->SetActive(false);
}
