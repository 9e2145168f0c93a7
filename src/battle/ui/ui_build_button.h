#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "battle/field/select_info.h"
#include "battle/field/unit_tower.h"
#include "battle/ui/ui_object.h"
#include "battle/ui/ui_screen.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"

// The build menu: one button per tower type the player may build, copied from the scene's
// template button. In point-and-build mode it opens for the free node the player pressed and
// offers only what may be built there, as a row where the scene put it or as a ring around the
// node; a button builds on that node at once. In drag-and-drop mode it is a permanent bar whose
// buttons start dragging a new tower, greyed while their type is at its limit. Hovering a
// button shows its cost (and, at a node, a preview of the tower standing there). One per battle
// scene, reached through `instance`.
class UIBuildButton : public UIScreen {
    ENGINE_COMPONENT(UIBuildButton)
  public:
    static constexpr float kFadeDuration = 0.25f;
    // The ring leaves this many degrees free straight below the node.
    static constexpr float kPieCutoff = 120.0f;
    static constexpr float kPieButtonSize = 80.0f;

    engine::Ref<engine::ui::HorizontalLayoutGroup> buttonLayoutGroup;
    std::vector<UIButton> buildButtons;  // element 0 is the scene's template until the start
    engine::Ref<engine::ui::Image> CircleSelect;  // the ring marker at the node, pie layout only
    engine::Ref<engine::ui::Canvas> canvas;
    engine::Ref<engine::SceneObject> buttonPrefab;
    std::vector<engine::Ref<UnitTower>> buildableList;  // button i builds element i
    SelectInfo sInfo;                                   // the node the menu was last shown for
    engine::Ref<engine::SceneObject> piePosDummyT;
    double showTime = 0.0;  // game time of the last Show

    static engine::Ref<UIBuildButton> instance;

    static void Show(const SelectInfo& info, bool instant);
    static void Hide(bool instant);
    static bool IsActive();
    static void NewBuildable(UnitTower* tower);
    static void ReplaceBuildable(int idx, UnitTower* tower);

    // The local positions, in the menu's own space, of `count` buttons around a node whose
    // raised screen point is `P` (already in interface units); `scaleFactor` is UI::GetScaleFactor.
    const std::vector<glm::vec3>& PiePositions(const glm::vec3& P, int count, float scaleFactor);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnFrame() override;

  private:
    static UIBuildButton* Live();
    void AddButton(int i, const std::string& icon, const std::string& text);
    void BindButton(UIButton& button, int i);
    void RefreshDisplay();
    void RefreshAvailability();
    void OnNewTower(UnitTower* tower);
    void OnHover(engine::SceneObject* obj);
    void OnExit(engine::SceneObject* obj);
    void OnPress(int i);
    UnitTower* TowerOfButton(int i) const;
    void LayOutPie();
    bool hasSInfo_ = false;
    std::vector<glm::vec3> piePositions_;
};
