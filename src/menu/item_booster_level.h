#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menu/level_select_fwd.h"

// One start booster of the level popup: its owned count, whether it is chosen for the next
// battle, and a plus mark when none are owned (a tap then offers to buy).
class ItemBoosterLevel : public engine::Component {
    ENGINE_COMPONENT(ItemBoosterLevel)
  public:
    engine::Ref<LevelSelectManager> Parrent;
    engine::Ref<engine::ui::Text> TxtValue;
    engine::Ref<engine::SceneObject> CheckUse;
    int BoosterID = 0;  // 0 to 3
    engine::Ref<engine::ui::Button> BtnBooster;
    engine::Ref<engine::SceneObject> PlusObj;
    int _Value = 0;  // the owned count last shown

    void BtnClick();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;
    void OnTornDown() override;

  private:
    int clickListener_ = 0;
};

// The panel that tells what a booster just chosen does.
class HintBuyBooster : public engine::Component {
    ENGINE_COMPONENT(HintBuyBooster)
  public:
    int ID = 0;
    engine::Ref<engine::ui::Image> ImageBooster;
    engine::Ref<engine::ui::Text> DetailTxt;

    void Visit(engine::FieldVisitor& v) override {
        engine::Component::Visit(v);
        engine::Field(v, "ID", ID);
        engine::Field(v, "ImageBooster", ImageBooster);
        engine::Field(v, "DetailTxt", DetailTxt);
    }
};

// The offer to buy five of a booster for 250 gems; its price and amount texts are fixed in
// the layout.
class PopupBuyBooster : public engine::Component {
    ENGINE_COMPONENT(PopupBuyBooster)
  public:
    engine::Ref<LevelSelectManager> Parrent;
    engine::Ref<engine::ui::Image> BoosterImage;
    int BID = 0;
    engine::Ref<engine::ui::Text> DetailTxt;
    engine::Ref<engine::ui::Button> BuyBtn;

    void BuyClick();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;
    void OnTornDown() override;

  private:
    int buyListener_ = 0;
};
