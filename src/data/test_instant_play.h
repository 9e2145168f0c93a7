#pragma once

#include "engine/core/component.h"

// A developers' starter: half a second after it starts it opens the chosen campaign level,
// without changing the play mode.
class TestInstantPlay : public engine::Component {
    ENGINE_COMPONENT(TestInstantPlay)
  public:
    static constexpr const char* kBattleScene = "GameMain";

    int ChapID = 0;
    int LevelID = 0;

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;

  private:
    engine::Routine StartLevel();
};
