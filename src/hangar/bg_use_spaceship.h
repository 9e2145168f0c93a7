#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "hangar/hangar_fwd.h"

// The action frame of one hangar tab, laid over the selected row: Info and Use (or Unequip)
// for an owned unit, Buy with its gem price (or the chapter lock) for one not owned. The
// hangar shows, hides and places the frame and its buttons; a press passes the button's code
// with the frame's tab to the hangar.
class BgUseSpaceship : public engine::Component {
    ENGINE_COMPONENT(BgUseSpaceship)
  public:
    // Button codes.
    static constexpr int kUse = 0;
    static constexpr int kLock = 1;
    static constexpr int kUnequip = 2;
    static constexpr int kBuy = 3;
    static constexpr int kInfo = 4;

    engine::Ref<SpaceShipSceneManager> Parrent;
    int CurrentTabBg = 0;
    engine::Ref<engine::ui::Button> BtnUse;
    engine::Ref<engine::ui::Button> BtnLock;
    engine::Ref<engine::ui::Button> BtnUnquip;
    engine::Ref<engine::ui::Button> BtnBuy;
    engine::Ref<engine::ui::Button> Btninfo;
    engine::Ref<engine::ui::Text> LockTxt;
    engine::Ref<engine::ui::Text> PriceTxt;

    void ClickHandle(int BtnType);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;
    void OnTornDown() override;

  private:
    engine::ui::Button* ButtonOf(int code) const;

    int listeners_[5] = {};
};
