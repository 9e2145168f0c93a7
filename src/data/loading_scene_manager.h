#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

// The boot scene's loader: one second of game time after it starts, the menu scene loads.
class LoadingSceneManager : public engine::Component {
    ENGINE_COMPONENT(LoadingSceneManager)
  public:
    static constexpr const char* kMenuScene = "MenuScene";
    static constexpr float kWaitSeconds = 1.0f;

    engine::Ref<engine::ui::Text> LoadingTxt;  // shown by the scene; never written

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;

  private:
    engine::Routine WaitThenLoadMenu();
};
