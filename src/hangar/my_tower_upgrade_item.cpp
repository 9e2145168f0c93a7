/*
 * Connects an ability row's upgrade button to the tower screen. The click listener lives from
 * start to teardown, and a press on an unlocked row finds TowerUpgradeControl on the parrent
 * object and hands it the row's tower and ability ids. The row changes no level or price itself.
 * The level-up flash is a separate entry point that the click handler does not call.
 */
#include "hangar/my_tower_upgrade_item.h"

#include "engine/core/world.h"
#include "engine/tween/tween_system.h"
#include "hangar/tower_upgrade_control.h"

namespace {
constexpr float kFlashSeconds = 0.6f;
}

void MyTowerUpgradeItem::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "parrent", parrent);
    engine::Field(v, "TowerListID", TowerListID);
    engine::Field(v, "AbilityID", AbilityID);
    engine::Field(v, "NameTxt", NameTxt);
    engine::Field(v, "LevelTxt", LevelTxt);
    engine::Field(v, "AddValueTxt", AddValueTxt);
    engine::Field(v, "CurrentValueTxt", CurrentValueTxt);
    engine::Field(v, "AbilityImage", AbilityImage);
    engine::Field(v, "BtnUp", BtnUp);
    engine::Field(v, "IsLocked", IsLocked);
    engine::Field(v, "ActiveBtnSprite", ActiveBtnSprite);
    engine::Field(v, "LockBtnSprite", LockBtnSprite);
    engine::Field(v, "GoldTxt", GoldTxt);
    engine::Field(v, "GoldIcon", GoldIcon);
    engine::Field(v, "LockIcon", LockIcon);
    engine::Field(v, "ParFxUp", ParFxUp);
}

void MyTowerUpgradeItem::OnStarted() {
    if (engine::ui::Button* button = BtnUp.Get())
        clickListener_ = button->Clicked().AddListener([this] { BtnUpClick(); });
}

void MyTowerUpgradeItem::OnTornDown() {
    // A row torn down before it started never added a listener, so clickListener_ holds no id to
    // remove.
    if (!HasStarted()) return;
    if (engine::ui::Button* button = BtnUp.Get()) button->Clicked().RemoveListener(clickListener_);
}

void MyTowerUpgradeItem::BtnUpClick() {
    if (IsLocked) return;
    engine::SceneObject* screen = parrent.Get();
    if (auto* towers = screen != nullptr ? screen->GetComponent<TowerUpgradeControl>() : nullptr)
        towers->UpgradeAbiltity(TowerListID, AbilityID);
}

void MyTowerUpgradeItem::PlayLevelUpFx() {
    engine::SceneObject* fx = ParFxUp.Get();
    if (fx == nullptr) return;
    fx->SetActive(true);
    if (auto* flash = fx->GetComponent<engine::ui::Image>()) {
        engine::Color color = flash->GetColor();
        // The last fade left the alpha at 0, so it is raised again before each run; otherwise a
        // second level-up would show nothing. The object stays active after the fade, merely
        // transparent.
        color.a = 0.85f;
        flash->SetColor(color);
        engine::TweenSystem::Install(*GetWorld()).Fade(flash, 0.0f, kFlashSeconds);
    }
}
