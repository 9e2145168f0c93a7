/*
 * Turns presses on the frame's five buttons into calls on the hangar, passing the tab and the
 * button's code. It takes no decision itself; ButtonOf maps codes to buttons for both adding and
 * removing listeners.
 */
#include "hangar/bg_use_spaceship.h"

#include "hangar/space_ship_scene_manager.h"

void BgUseSpaceship::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "Parrent", Parrent);
    engine::Field(v, "CurrentTabBg", CurrentTabBg);
    engine::Field(v, "BtnUse", BtnUse);
    engine::Field(v, "BtnLock", BtnLock);
    engine::Field(v, "BtnUnquip", BtnUnquip);
    engine::Field(v, "BtnBuy", BtnBuy);
    engine::Field(v, "Btninfo", Btninfo);
    engine::Field(v, "LockTxt", LockTxt);
    engine::Field(v, "PriceTxt", PriceTxt);
}

engine::ui::Button* BgUseSpaceship::ButtonOf(int code) const {
    switch (code) {
        case kUse:
            return BtnUse.Get();
        case kLock:
            return BtnLock.Get();
        case kUnequip:
            return BtnUnquip.Get();
        case kBuy:
            return BtnBuy.Get();
        case kInfo:
            return Btninfo.Get();
        default:
            return nullptr;
    }
}

void BgUseSpaceship::OnStarted() {
    // The codes must stay consecutive from kUse to kInfo, since they drive this loop and index the
    // five entries of listeners_. A button that is not set is skipped.
    for (int code = kUse; code <= kInfo; ++code) {
        if (engine::ui::Button* button = ButtonOf(code)) {
            // The code is captured by value, so each handler keeps its own.
            listeners_[code] = button->Clicked().AddListener([this, code] { ClickHandle(code); });
        }
    }
}

void BgUseSpaceship::OnTornDown() {
    if (!HasStarted()) return;
    for (int code = kUse; code <= kInfo; ++code) {
        if (engine::ui::Button* button = ButtonOf(code))
            button->Clicked().RemoveListener(listeners_[code]);
    }
}

void BgUseSpaceship::ClickHandle(int BtnType) {
    if (SpaceShipSceneManager* hangar = Parrent.Get())
        hangar->BtnInfoClickHandle(CurrentTabBg, BtnType);
}
