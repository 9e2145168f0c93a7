#include "battle/ext/my_game_control.h"

#include "battle/core/game_control.h"
#include "battle/ui/ui_hud_button.h"
#include "engine/core/fields.h"

engine::Ref<MyGameControl> MyGameControl::instance;

void MyGameControl::OnCreated() {
    instance = this;
}

engine::Routine MyGameControl::RemoveLive(int NumRemo) {
    co_await engine::WaitSeconds{0.1f};
    GameControl::ModifyLifeCap(-NumRemo);
}

engine::Routine MyGameControl::SetGamestate() {
    co_await engine::WaitSeconds{1.0f};
    GameControl::SetGameStatePlaying();
}

void MyGameControl::AddGemGold(bool IsGem, double Num) {
    if (IsGem) {
        IngameGemReward += Num;
    } else {
        IngameCoinReward += Num;
    }
    if (UIHUDButton* bar = TopUi.Get()) bar->initGemGold();
}

void MyGameControl::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "TopUi", TopUi);
}
