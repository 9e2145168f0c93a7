/*
 * Runs the boot delay as a coroutine, so OnStarted returns at once and the menu load follows when
 * the wait is over.
 */
#include "data/loading_scene_manager.h"

#include "engine/core/world.h"
#include "engine/ui/text.h"

void LoadingSceneManager::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "LoadingTxt", LoadingTxt);
}

void LoadingSceneManager::OnStarted() {
    StartRoutine(WaitThenLoadMenu());
}

engine::Routine LoadingSceneManager::WaitThenLoadMenu() {
    co_await engine::WaitSeconds{kWaitSeconds};
    GetWorld()->LoadScene(kMenuScene);
}
