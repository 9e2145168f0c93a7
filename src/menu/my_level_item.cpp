/*
 * Turns taps on a level button and sideways drags on the page area into calls on the level select
 * that both refer to. A level item checks its lock, then hands over its stored ids and star count.
 * The swipe control keeps the point where a drag began and judges the distance when it ends, so a
 * begin must come before each end.
 */
#include "menu/my_level_item.h"

#include <cmath>

#include "data/my_event_control.h"
#include "engine/ui/button.h"
#include "menu/level_select_manager.h"

void MyLevelItem::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "Parrent", Parrent);
    engine::Field(v, "ChapID", ChapID);
    engine::Field(v, "LevelIDTo10", LevelIDTo10);
    engine::Field(v, "LevelUniqueID", LevelUniqueID);
    engine::Field(v, "StarNum", StarNum);
    engine::Field(v, "ListStar", ListStar);
    engine::Field(v, "LevelText", LevelText);
    engine::Field(v, "ActiveImage", ActiveImage);
    engine::Field(v, "ActiveImage2", ActiveImage2);
    engine::Field(v, "LockIcon", LockIcon);
    engine::Field(v, "CurrentStage", CurrentStage);
    engine::Field(v, "MidBossObj", MidBossObj);
    engine::Field(v, "BigBossObj", BigBossObj);
}

void MyLevelItem::OnCreated() {
    if (auto* button = GetComponent<engine::ui::Button>()) {
        clickListener_ = button->Clicked().AddListener([this] { GoToLevel(); });
    }
}

void MyLevelItem::OnTornDown() {
    if (auto* button = GetComponent<engine::ui::Button>()) {
        // The listener captures this item, so it must not stay on the button after the item is
        // gone.
        button->Clicked().RemoveListener(clickListener_);
    }
}

void MyLevelItem::GoToLevel() {
    LevelSelectManager* parent = Parrent.Get();
    if (parent == nullptr) return;
    const engine::SceneObject* lock = LockIcon.Get();
    // The icon's visibility is the lock state; an item without a lock icon counts as open.
    if (lock != nullptr && lock->ActiveInHierarchy()) {
        MyEventControl::TriggerShowTogleMessage("Level Is Locked!");
        return;
    }
    parent->ShowPopupLv(ChapID, LevelIDTo10, StarNum, LevelUniqueID);
}

void MyLevelItem::ShowStars(int stars) {
    if (stars < 0 || stars > 3) return;
    for (size_t i = 0; i < ListStar.size(); ++i) {
        if (engine::SceneObject* star = ListStar[i].Get()) {
            // With 2 stars, marks 0 and 1 go on and mark 2 goes off, which clears stars left from
            // an earlier draw.
            star->SetActive(static_cast<int>(i) < stars);
        }
    }
}

void SwipeChapControl::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "_parrent", _parrent);
    engine::Field(v, "swipeThreshold", swipeThreshold);
}

void SwipeChapControl::OnBeginDrag(const engine::ui::PointerEventData& pointer) {
    _startTouchPosition = pointer.position;
}

void SwipeChapControl::OnEndDrag(const engine::ui::PointerEventData& pointer) {
    LevelSelectManager* parent = _parrent.Get();
    if (parent == nullptr) return;
    const float dx = pointer.position.x - _startTouchPosition.x;
    // At the default threshold of 50, a drag of exactly 50 does nothing and one of -51 pages
    // forward.
    if (std::fabs(dx) <= swipeThreshold) return;
    if (dx > 0.0f) {
        parent->BackBtnClick();
    } else {
        parent->NextBtnClick();
    }
}
