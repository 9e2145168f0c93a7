/*
 * Turns a touch on one team slot into a placement, a detail popup or a locked message, and
 * animates the slot's pictures. OnStarted ties the button to btnClick, which branches on IsUsed,
 * IsAssignReady and isUnlock. A placement goes through CallAssign, which hands the change to the
 * screen in parrent and then asks it to redraw. SetColorFx and StartBreathing tint and move the
 * pictures with endless tweens.
 */
#include "hangar/diva_slot_item.h"

#include <string>

#include "data/diva_rules.h"
#include "data/my_event_control.h"
#include "engine/core/world.h"
#include "engine/services/random.h"
#include "engine/services/services.h"
#include "engine/tween/tween_system.h"
#include "hangar/divas_scene_control.h"

void DivaSlotItem::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "parrent", parrent);
    engine::Field(v, "BtnID", BtnID);
    engine::Field(v, "RareNum", RareNum);
    engine::Field(v, "ThisBtn", ThisBtn);
    engine::Field(v, "IsUsed", IsUsed);
    engine::Field(v, "isUnlock", isUnlock);
    engine::Field(v, "DivaID", DivaID);
    engine::Field(v, "LockObj", LockObj);
    engine::Field(v, "WarpActive", WarpActive);
    engine::Field(v, "EmptyObj", EmptyObj);
    engine::Field(v, "IsAssignReady", IsAssignReady);
    engine::Field(v, "AssignSimbol", AssignSimbol);
    engine::Field(v, "ImageAngel", ImageAngel);
    engine::Field(v, "GlowFx", GlowFx);
    engine::Field(v, "HoverFx", HoverFx);
    engine::Field(v, "NameTxt", NameTxt);
    engine::Field(v, "LevelTxt", LevelTxt);
    engine::Field(v, "IsFristInit", IsFristInit);
    engine::Field(v, "currentOrderID", currentOrderID);
    engine::Field(v, "IsSelectOrderID", IsSelectOrderID);
}

void DivaSlotItem::OnStarted() {
    // The callback captures this, so OnTornDown has to clear the binding when the slot goes.
    bindings_.Bind(ThisBtn, [this] { btnClick(); });
}

void DivaSlotItem::OnTornDown() {
    bindings_.Clear();
}

void DivaSlotItem::btnClick() {
    DivasSceneControl* screen = parrent.Get();
    if (IsUsed) {
        if (IsAssignReady) {
            CallAssign();
        } else if (screen != nullptr) {
            screen->ShowPopupDiva(currentOrderID, false);
        }
        return;
    }
    if (IsAssignReady) CallAssign();
    if (!isUnlock) {
        // Slots 0 and 1 have no entry, so the table starts at BtnID 2: BtnID 4 reads gates[2].
        // Stored chapters count from zero, so a gate of 4 reads "Chapter 5". A BtnID outside the
        // table falls back to 0.
        const auto& gates = diva_rules::kSlotGateChapters;
        const int gate = BtnID >= 2 && BtnID - 2 < static_cast<int>(gates.size())
                             ? gates[static_cast<size_t>(BtnID - 2)]
                             : 0;
        MyEventControl::TriggerShowTogleMessage(
            std::string("Unlocked at Chapter ").append(std::to_string(gate + 1)));
    }
}

void DivaSlotItem::CallAssign() {
    DivasSceneControl* screen = parrent.Get();
    if (screen == nullptr) return;
    // The Diva waiting may have left meanwhile: then the occupant stays where she is.
    if (DivasSceneControl::GetDiva(IsSelectOrderID) == nullptr) {
        screen->CancelAssign();
        screen->InitUsedDiva();
        return;
    }
    // The occupant leaves before the newcomer is placed, and both redraws come last so that they
    // show the finished change.
    if (currentOrderID >= 0) screen->UnAssignDiva(currentOrderID);
    screen->CompleteAssign(BtnID, IsSelectOrderID);
    screen->InitUsedDiva();
    screen->InitListDiva();
}

void DivaSlotItem::SetColorFx(int rarity) {
    const size_t r = static_cast<size_t>(diva_rules::ClampRarity(rarity));
    if (r < ListColorUse.size()) {
        if (engine::ui::Image* glow = GlowFx.Get()) glow->SetColor(ListColorUse[r]);
        if (engine::ui::Image* hover = HoverFx.Get()) hover->SetColor(ListColorUse[r]);
    }
    // The rest runs once per slot, because a second pass would stack endless loops. The sparkle
    // moves 5 units and fades out in one second, then restarts; slot 3 starts 0.195 s late, so the
    // slots ripple.
    if (!IsFristInit) return;
    IsFristInit = false;
    engine::ui::Image* hover = HoverFx.Get();
    if (hover == nullptr) return;
    engine::TweenSystem& tweens = engine::TweenSystem::Install(*GetWorld());
    const float delay = static_cast<float>(BtnID) * 0.065f;
    tweens.LocalMoveAxis(hover->Owner(), 1, 5.0f, 1.0f)
        .SetRelative()
        .SetDelay(delay)
        .SetLoops(engine::Tween::kInfiniteLoops, engine::LoopType::Restart);
    tweens.Fade(hover, 0.0f, 1.0f)
        .SetDelay(delay)
        .SetLoops(engine::Tween::kInfiniteLoops, engine::LoopType::Restart);
}

void DivaSlotItem::StartBreathing() {
    engine::ui::Image* picture = ImageAngel.Get();
    if (picture == nullptr) return;
    engine::SceneObject* object = picture->Owner();
    engine::TweenSystem& tweens = engine::TweenSystem::Install(*GetWorld());
    // Without the kill and the reset, a redraw would add another loop that stretches from a
    // half-finished scale. The height swings between 1.0 and 1.03, and the random length and delay
    // keep neighbours out of step.
    tweens.KillTarget(object);
    object->SetLocalScale(glm::vec3(1.0f));
    engine::RandomSource& random = engine::Services::Random();
    const float seconds = random.Range(0.65f, 0.75f);
    const float delay = random.Range(0.0f, 0.3f);
    tweens.Scale(object, glm::vec3(0.0f, 0.03f, 0.0f), seconds)
        .SetRelative()
        .SetLoops(engine::Tween::kInfiniteLoops, engine::LoopType::Yoyo)
        .SetDelay(delay)
        .SetEase(engine::Ease::InOutQuad);
}
