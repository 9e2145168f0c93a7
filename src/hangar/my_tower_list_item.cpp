/*
 * Runs one row of a unit list: a touch clears the "new" badge and is passed to the screen that
 * owns the list, and a purchase can play a short glow. The list flags choose both the kind of
 * screen looked up on Parrent and the method called, with BtnID naming the unit. The glow combines
 * two tweens with a routine that switches its object off afterwards.
 */
#include "hangar/my_tower_list_item.h"

#include "engine/core/world.h"
#include "engine/tween/tween_system.h"
#include "hangar/space_ship_scene_manager.h"
#include "hangar/tower_upgrade_control.h"

namespace {

constexpr float kGlowFrom = 0.6f;
constexpr float kGlowTo = 1.35f;
constexpr float kGlowSeconds = 0.8f;

// Null when the parent reference is empty or its object lacks that component, in which case the
// touch opens nothing.
template <class Screen>
Screen* ScreenOf(const engine::Ref<engine::SceneObject>& parent) {
    engine::SceneObject* owner = parent.Get();
    return owner != nullptr ? owner->GetComponent<Screen>() : nullptr;
}

}  // namespace

void MyTowerListItem::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "BtnID", BtnID);
    engine::Field(v, "TowerListID", TowerListID);
    engine::Field(v, "Parrent", Parrent);
    engine::Field(v, "NameTxt", NameTxt);
    engine::Field(v, "LvTxt", LvTxt);
    engine::Field(v, "CheckUsedIcon", CheckUsedIcon);
    engine::Field(v, "TowerImage", TowerImage);
    engine::Field(v, "PilotImage", PilotImage);
    engine::Field(v, "SelectObject", SelectObject);
    engine::Field(v, "Btn", Btn);
    engine::Field(v, "NewObject", NewObject);
    engine::Field(v, "BuyFx", BuyFx);
    engine::Field(v, "ImgSpaceship", ImgSpaceship);
    engine::Field(v, "txtSpaceShip", txtSpaceShip);
    engine::Field(v, "LockIcon", LockIcon);
    engine::Field(v, "IsTowerList", IsTowerList);
    engine::Field(v, "IsSpaceShipList", IsSpaceShipList);
    engine::Field(v, "IsDroneList", IsDroneList);
    engine::Field(v, "IsPilotList", IsPilotList);
}

void MyTowerListItem::OnStarted() {
    if (engine::ui::Button* button = Btn.Get()) {
        clickListener_ = button->Clicked().AddListener([this] { BtnClick(); });
    }
}

// A row hidden with its list (another tab) ends its routines for good, so the glow goes out
// with it rather than waiting for a routine that will not come back.
void MyTowerListItem::OnDeactivated() {
    if (engine::SceneObject* fx = BuyFx.Get()) fx->SetActive(false);
}

void MyTowerListItem::OnTornDown() {
    // The listener handle is assigned in OnStarted, so a row torn down before it started has
    // nothing to remove.
    if (!HasStarted()) return;
    if (engine::ui::Button* button = Btn.Get()) button->Clicked().RemoveListener(clickListener_);
}

void MyTowerListItem::BtnClick() {
    if (engine::SceneObject* badge = NewObject.Get()) badge->SetActive(false);
    // The flags are tested in this order and the first one set wins. With none set, the touch only
    // hides the badge.
    if (IsTowerList) {
        if (auto* screen = ScreenOf<TowerUpgradeControl>(Parrent))
            screen->ClickShowinfoTower(BtnID);
    } else if (IsSpaceShipList) {
        if (auto* hangar = ScreenOf<SpaceShipSceneManager>(Parrent))
            hangar->ClickShowInfoSpaceship(BtnID);
    } else if (IsDroneList) {
        if (auto* hangar = ScreenOf<SpaceShipSceneManager>(Parrent))
            hangar->ClickShowInfoDrone(BtnID);
    } else if (IsPilotList) {
        if (auto* hangar = ScreenOf<SpaceShipSceneManager>(Parrent))
            hangar->ClickShowInfoPilot(BtnID);
    }
}

void MyTowerListItem::showBuyFx() {
    engine::SceneObject* fx = BuyFx.Get();
    if (fx == nullptr) return;
    fx->SetActive(true);
    engine::TweenSystem& tweens = engine::TweenSystem::Install(*GetWorld());
    // Both starting values are reset because an earlier run leaves the glow at scale 1.35 and
    // alpha 0; without this a replay would be invisible.
    fx->SetLocalScale(glm::vec3(kGlowFrom));
    tweens.Scale(fx, kGlowTo, kGlowSeconds).SetEase(engine::Ease::OutQuad);
    if (auto* glow = fx->GetComponent<engine::ui::Image>()) {
        engine::Color color = glow->GetColor();
        color.a = 1.0f;
        glow->SetColor(color);
        tweens.Fade(glow, 0.0f, kGlowSeconds);
    }
    // A row that is inactive or disabled skips the routine, as it could not run there.
    if (IsActiveAndEnabled()) StartRoutine(DelayDisableFx());
}

engine::Routine MyTowerListItem::DelayDisableFx() {
    co_await engine::WaitSeconds{kBuyFxSeconds};
    // The reference is read again after the wait, since the glow object may have gone in the
    // meantime.
    if (engine::SceneObject* fx = BuyFx.Get()) fx->SetActive(false);
}
