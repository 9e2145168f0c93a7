/*
 * Turns a press on a tower slot into a short scale punch and a request to the home panel to show
 * that slot's tower. The click listener is added at start and removed at teardown.
 */
#include "menu/list_tower_item_home.h"

#include "engine/core/world.h"
#include "engine/tween/tween_system.h"
#include "menu/home_control.h"

void ListTowerItemHome::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "WarpItem", WarpItem);
    engine::Field(v, "TowerThump", TowerThump);
    engine::Field(v, "LockIcon", LockIcon);
    engine::Field(v, "Parrent", Parrent);
    engine::Field(v, "Btn", Btn);
    engine::Field(v, "towerID", towerID);
}

void ListTowerItemHome::OnStarted() {
    if (engine::ui::Button* button = Btn.Get()) {
        clickListener_ = button->Clicked().AddListener([this] { BtnClick(); });
    }
}

void ListTowerItemHome::OnTornDown() {
    // The listener id is only set by OnStarted, so without a start there is nothing to remove.
    if (!HasStarted()) return;
    if (engine::ui::Button* button = Btn.Get()) button->Clicked().RemoveListener(clickListener_);
}

void ListTowerItemHome::BtnClick() {
    if (engine::SceneObject* frame = WarpItem.Get()) {
        // Back to full scale first, so a tap during a running punch does not start from a
        // half-shrunk frame.
        frame->SetLocalScale(glm::vec3(1.0f));
        engine::TweenSystem::Install(*GetWorld())
            .Scale(frame, kPunchScale, kPunchSeconds)
            .SetLoops(2, engine::LoopType::Yoyo);
    }
    engine::SceneObject* parent = Parrent.Get();
    if (HomeControl* home = parent ? parent->GetComponent<HomeControl>() : nullptr) {
        home->ShowTowerInfo(towerID);
    }
}
