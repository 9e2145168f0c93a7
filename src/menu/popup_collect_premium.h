#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "menu/shop_pack_data.h"

// The premium daily gift's popup: the items of its shop offer times the whole days since the
// last collection, revealed one cell after another, then Collect pays them once and closes.
class PopupCollectPremium : public engine::Component {
    ENGINE_COMPONENT(PopupCollectPremium)
  public:
    static constexpr float kCellStep = 0.12f;
    static constexpr float kButtonStep = 0.14f;
    static constexpr float kRevealSeconds = 0.45f;

    engine::Ref<engine::ui::Button> CollectBtn;
    engine::Ref<engine::SceneObject> warpItem;
    // Template of a reward cell (an itemLevelReward).
    engine::Ref<engine::SceneObject> PrefabItem;
    ChestPackGroup CurrentPack;
    int IntTotalDay = 0;

    void StartPopup(const ChestPackGroup& pack, double TotalDay);
    void CollectBtnClick();
    // The icon of the first resource entry of kind `type`; empty when none is.
    static std::string GetSpriteRes(int type);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;
    void OnTornDown() override;

  private:
    engine::SceneObject* MakeCell(const std::string& icon, const std::string& text, int step);
    engine::Routine DelaySHowItem(engine::Ref<engine::SceneObject> item, float delay);

    // Set by StartPopup, cleared by the collection: one opening pays once.
    bool payable_ = false;
    int collectListener_ = 0;
};
