/*
 * Connects popup buttons to closing a popup or moving on to the resource shop, and plays a sound
 * whenever a not-enough popup is shown. Both components add a click listener at start and use its
 * stored id to remove it at teardown.
 */
#include "menu/popup_closer.h"

#include "data/key_audio.h"
#include "data/my_event_control.h"
#include "engine/audio/sound_player.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"

void PopupCloser::OnStarted() {
    if (auto* button = GetComponent<engine::ui::Button>()) {
        clickListener_ = button->Clicked().AddListener([this] {
            // The target is looked up at each press, so one that no longer exists is skipped.
            if (engine::SceneObject* target = Target.Get()) target->SetActive(false);
        });
    }
}

void PopupCloser::OnTornDown() {
    if (!HasStarted()) return;
    if (auto* button = GetComponent<engine::ui::Button>()) {
        button->Clicked().RemoveListener(clickListener_);
    }
}

void PopupNotRes::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "AddBtn", AddBtn);
    engine::Field(v, "IsFragmentPopup", IsFragmentPopup);
}

void PopupNotRes::OnActivated() {
    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_game_popup);
}

void PopupNotRes::OnStarted() {
    if (engine::ui::Button* button = AddBtn.Get()) {
        clickListener_ = button->Clicked().AddListener([this] { GotoShop(); });
    }
}

void PopupNotRes::OnTornDown() {
    if (!HasStarted()) return;
    if (engine::ui::Button* button = AddBtn.Get()) button->Clicked().RemoveListener(clickListener_);
}

void PopupNotRes::GotoShop() {
    // On the coin and gem popup a press ends here and leaves it open.
    if (!IsFragmentPopup) return;
    Owner()->SetActive(false);
    MyEventControl::TriggerOpenResShop();
}
