#include "battle/ext/my_game_control.h"

#include "battle/core/game_control.h"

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
