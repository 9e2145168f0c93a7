#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

// Objects that exist once per run and are kept across scene loads; a later copy destroys its
// own object. They hold nothing else.
class MultiLanguageManager : public engine::Component {
    ENGINE_COMPONENT(MultiLanguageManager)
  public:
    static engine::Ref<MultiLanguageManager> instance;

  protected:
    void OnCreated() override;
};

class TestDont : public engine::Component {
    ENGINE_COMPONENT(TestDont)
  public:
    static engine::Ref<TestDont> instance;

  protected:
    void OnCreated() override;
};
