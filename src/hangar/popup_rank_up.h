#pragma once

#include <vector>

#include "data/game_enums.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// The rank-up dialog shared by the hangar and the tower screen. The screen that opens it fills
// it for one unit of rank r (its picture and name, r stars before and r + 1 after, the coins and
// fragments the rank-up costs, the pro fragments of the kind and the unit's own), and its
// confirm button calls that screen's rank-up. The rank-up closes the dialog when it succeeds;
// when it is refused (too few fragments or coins) the dialog stays open.
class PopupRankUp : public engine::Component {
    ENGINE_COMPONENT(PopupRankUp)
  public:
    static constexpr int kStars = 8;

    engine::Ref<engine::SceneObject> parrent;
    engine::Ref<engine::ui::Text> TitleName;
    UnitType _Type = UnitType::Tower;
    int UnitID = -1;
    engine::Ref<engine::ui::Image> ImageTower;
    engine::Ref<engine::ui::Text> Price1;
    engine::Ref<engine::ui::Text> Price2;
    std::vector<engine::Ref<engine::SceneObject>> ListStar1;
    std::vector<engine::Ref<engine::SceneObject>> ListStar2;
    engine::Ref<engine::ui::Text> RankTxt1;
    engine::Ref<engine::ui::Text> RankTxt2;
    engine::Ref<engine::ui::Image> IconProfrag;
    engine::Ref<engine::ui::Text> ProFragValueTxt;
    engine::Ref<engine::ui::Text> NomalFragValueTxt;
    engine::Ref<engine::ui::Button> RankUpBtn;

    void RankUpClick();
    // The stars of both lists for a unit of rank r: r before, r + 1 after.
    void ShowStars(int rank);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnActivated() override;
    void OnStarted() override;
    void OnTornDown() override;

  private:
    int clickListener_ = 0;
};
