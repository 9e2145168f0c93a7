#pragma once

#include <vector>

#include "battle/ui/ui_object.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

// The tower-defence layer's own status bar: lives, wave number, one counter per battle
// resource, the ability-point bar and the perk points in one row, each group followed by its
// spacer. Groups the battle does not use are hidden, and no spacer trails the row.
class UIHUD : public engine::Component {
    ENGINE_COMPONENT(UIHUD)
  public:
    static constexpr float kFastForwardScale = 3.0f;

    UIObject waveItem;
    engine::Ref<engine::SceneObject> spaceObjWave;
    UIObject lifeItem;
    engine::Ref<engine::SceneObject> spaceObjLife;
    // The scene gives the first entry, the template of the others.
    std::vector<UIObject> rscItemList;
    engine::Ref<engine::SceneObject> spaceObjRsc;
    engine::Ref<engine::ui::Slider> sliderAbilityRsc;
    engine::Ref<engine::ui::Text> lbAbilityRsc;
    engine::Ref<engine::ui::Image> imgAbilityRsc;
    engine::Ref<engine::SceneObject> spaceObjAbility;
    UIObject perkRscItem;
    UIButton buttonPerk;
    UIButton buttonFF;
    UIButton buttonPause;

    void UpdateLifeDisplay(int life);
    void UpdateWaveDisplay(int wave);
    void UpdateResourceDisplay(const std::vector<int>& rscList);
    void UpdateAbilityRscDisplay(int value);
    void UpdatePerkRscDisplay(int value);
    // Bound to the bar's three buttons when it starts; silent, unlike the top bar's.
    void OnPerkButton();
    void OnFFButton();
    void OnPauseButton();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnTornDown() override;

  private:
    void SetUpLifeAndWave(engine::SceneObject*& lastSpacer);
    void SetUpResources(engine::SceneObject*& lastSpacer);
    void SetUpAbilityPoints(engine::SceneObject*& lastSpacer);
    void SetUpPerkPoints(engine::SceneObject* lastSpacer);
    void BindButtons();
    void Listen(UIButton& button, int& listener, void (UIHUD::*press)());
    static void Forget(UIButton& button, int listener);

    int perkListener_ = 0;
    int ffListener_ = 0;
    int pauseListener_ = 0;
};
