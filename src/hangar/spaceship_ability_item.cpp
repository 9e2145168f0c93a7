/*
 * Forwards a press on one ability button to the hangar's scene manager, with the unit, ability and
 * kind stored on the button. The click listener lives from OnStarted to OnTornDown.
 */
#include "hangar/spaceship_ability_item.h"

#include "hangar/space_ship_scene_manager.h"

void SpaceshipAbilityItem::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "Parrent", Parrent);
    engine::Field(v, "AbilityID", AbilityID);
    engine::Field(v, "Btn", Btn);
    engine::Field(v, "NomalSprite", NomalSprite);
    engine::Field(v, "LockSprite", LockSprite);
    engine::Field(v, "ImageAbility", ImageAbility);
    engine::Field(v, "FrameBg", FrameBg);
    engine::Field(v, "LockIcon", LockIcon);
    engine::Field(v, "A_Name", A_Name);
    engine::Field(v, "LevelAbility", LevelAbility);
    engine::Field(v, "TowID", TowID);
    engine::Field(v, "_Type", _Type);
}

void SpaceshipAbilityItem::OnStarted() {
    if (engine::ui::Button* button = Btn.Get()) {
        clickListener_ = button->Clicked().AddListener([this] { BtnClickHandle(); });
    }
}

void SpaceshipAbilityItem::OnTornDown() {
    // Without a start no listener was added, and clickListener_ would still hold its initial 0.
    if (!HasStarted()) return;
    if (engine::ui::Button* button = Btn.Get()) button->Clicked().RemoveListener(clickListener_);
}

void SpaceshipAbilityItem::BtnClickHandle() {
    engine::SceneObject* parent = Parrent.Get();
    // The manager is looked up at press time on Parrent; a press does nothing if either is absent.
    auto* hangar = parent != nullptr ? parent->GetComponent<SpaceShipSceneManager>() : nullptr;
    if (hangar == nullptr) return;
    hangar->AbilityClick(TowID, AbilityID, static_cast<int>(_Type));
}
