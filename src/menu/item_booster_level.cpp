/*
 * Passes taps from the level popup's booster buttons and from the buy popup on to
 * LevelSelectManager, which makes the decisions and changes the wallet.
 */
#include "menu/item_booster_level.h"

#include "menu/level_select_manager.h"

void ItemBoosterLevel::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "Parrent", Parrent);
    engine::Field(v, "TxtValue", TxtValue);
    engine::Field(v, "CheckUse", CheckUse);
    engine::Field(v, "BoosterID", BoosterID);
    engine::Field(v, "BtnBooster", BtnBooster);
    engine::Field(v, "PlusObj", PlusObj);
    engine::Field(v, "_Value", _Value);
}

void ItemBoosterLevel::OnStarted() {
    if (engine::ui::Button* button = BtnBooster.Get()) {
        clickListener_ = button->Clicked().AddListener([this] { BtnClick(); });
    }
}

void ItemBoosterLevel::OnTornDown() {
    // Before OnStarted has run, clickListener_ still holds its default 0, which is not an id this
    // component was given, so there is nothing to remove.
    if (!HasStarted()) return;
    if (engine::ui::Button* button = BtnBooster.Get()) {
        button->Clicked().RemoveListener(clickListener_);
    }
}

// Sends the stored count with the id. The manager uses it to choose between toggling the booster
// and offering to buy more.
void ItemBoosterLevel::BtnClick() {
    if (LevelSelectManager* parent = Parrent.Get()) parent->BoosterClick(BoosterID, _Value);
}

void PopupBuyBooster::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "Parrent", Parrent);
    engine::Field(v, "BoosterImage", BoosterImage);
    engine::Field(v, "BID", BID);
    engine::Field(v, "DetailTxt", DetailTxt);
    engine::Field(v, "BuyBtn", BuyBtn);
}

void PopupBuyBooster::OnStarted() {
    if (engine::ui::Button* button = BuyBtn.Get()) {
        buyListener_ = button->Clicked().AddListener([this] { BuyClick(); });
    }
}

void PopupBuyBooster::OnTornDown() {
    if (!HasStarted()) return;
    if (engine::ui::Button* button = BuyBtn.Get()) button->Clicked().RemoveListener(buyListener_);
}

// BID and Parrent are filled in by LevelSelectManager::ShowBuyBooster each time the offer opens. A
// popup without a parent ignores the tap.
void PopupBuyBooster::BuyClick() {
    if (LevelSelectManager* parent = Parrent.Get()) parent->BuyBooster(BID);
}
