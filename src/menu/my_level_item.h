#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/text.h"
#include "menu/level_select_fwd.h"

// One level button of a chapter page: its number, 0 to 3 stars, a lock, the marker of the
// level to play next and the mid-boss and boss marks. The level select fills it each time it
// draws a chapter; a tap on an open level opens the level popup.
class MyLevelItem : public engine::Component {
    ENGINE_COMPONENT(MyLevelItem)
  public:
    engine::Ref<LevelSelectManager> Parrent;
    int ChapID = 0;
    int LevelIDTo10 = 0;
    int LevelUniqueID = 0;
    int StarNum = 0;
    std::vector<engine::Ref<engine::SceneObject>> ListStar;
    engine::Ref<engine::ui::Text> LevelText;
    engine::Ref<engine::ui::Image> ActiveImage;
    engine::Ref<engine::ui::Image> ActiveImage2;
    engine::Ref<engine::SceneObject> LockIcon;
    engine::Ref<engine::SceneObject> CurrentStage;
    engine::Ref<engine::SceneObject> MidBossObj;
    engine::Ref<engine::SceneObject> BigBossObj;

    void GoToLevel();
    // Shows the first `stars` star marks; other counts leave the marks as they are.
    void ShowStars(int stars);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnTornDown() override;

  private:
    int clickListener_ = 0;
};

// One page layout of the level select: its level buttons in level order.
class WarpLevelItem : public engine::Component {
    ENGINE_COMPONENT(WarpLevelItem)
  public:
    std::vector<engine::Ref<MyLevelItem>> _AlllevelItem;

    void Visit(engine::FieldVisitor& v) override {
        engine::Component::Visit(v);
        engine::Field(v, "_AlllevelItem", _AlllevelItem);
    }
};

// Drag paging on the level select's page area: a drag of more than `swipeThreshold` pixels
// to the right pages back, to the left pages forward.
class SwipeChapControl : public engine::Component, public engine::ui::PointerHandler {
    ENGINE_COMPONENT(SwipeChapControl)
  public:
    engine::Ref<LevelSelectManager> _parrent;
    float swipeThreshold = 50.0f;
    glm::vec2 _startTouchPosition{0.0f};

    uint32_t HandledPointerEvents() const override {
        return engine::ui::kBeginDrag | engine::ui::kDrag | engine::ui::kEndDrag;
    }
    void OnBeginDrag(const engine::ui::PointerEventData& pointer) override;
    void OnEndDrag(const engine::ui::PointerEventData& pointer) override;

    void Visit(engine::FieldVisitor& v) override;
};
