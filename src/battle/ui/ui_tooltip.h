#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/ui/ui_object.h"
#include "battle/ui/ui_screen.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

struct Ability;
class UnitTower;

// The floating cost panel of the build menu, the tower panel and the ability bar: a title, a
// description and one cost row per resource kind (icon and amount). Each view puts its pivot on
// a corner, fills the texts and rows and moves the panel to a world point (screen pixels under
// the canvas); every frame the panel's height follows its two texts and it is kept inside the
// screen. It never takes the pointer. One per battle scene, reached through `instance`.
class UITooltip : public UIScreen {
    ENGINE_COMPONENT(UITooltip)
  public:
    // Room between the title and the description for the cost rows.
    static constexpr float kRowsHeight = 43.0f;
    static constexpr float kBuildViewMinHeight = 120.0f;

    engine::Ref<engine::ui::Text> labelName;
    engine::Ref<engine::ui::Text> labelDesp;
    engine::Ref<engine::ui::RectTransform> rectName;
    engine::Ref<engine::ui::RectTransform> rectDesp;
    float minHeight = kBuildViewMinHeight;  // least height while positive
    std::vector<UIObject> rscItemList;      // element 0 is the scene's template row

    static engine::Ref<UITooltip> instance;

    // The build view of a tower type at the panel's resting place, (10, 10) in its parent.
    static void Show(const UnitTower& tower);
    // The build view of a tower type at world point `pos` + `offset`.
    static void Show(const UnitTower& tower, const glm::vec3& pos, int pivotCorner,
                     const glm::vec3& offset);
    // The refund of a placed tower.
    static void ShowSell(const UnitTower& tower, const glm::vec3& pos, int pivotCorner,
                         const glm::vec3& offset);
    // Upgrade option `uIdx` of a placed tower: the next level, or the branch tower's name.
    static void ShowUpgrade(const UnitTower& tower, int uIdx, const glm::vec3& pos, int pivotCorner,
                            const glm::vec3& offset);
    static void Show(const Ability& ability, const glm::vec3& pos, int pivotCorner,
                     const glm::vec3& offset);
    // Invisible; the panel stays active and keeps its texts.
    static void Hide();
    // Visible (alpha above 0) in a scene with a tooltip.
    static bool IsShown();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;

  private:
    static UITooltip* Live();
    void SetTexts(const std::string& title, const std::string* description);
    // One row per resource kind, each with its resource's icon; "0" past the end of `amounts`.
    void ShowResourceRows(const std::vector<float>& amounts);
    void ShowAbilityPointRow(int cost);
    void Place(const glm::vec3& pos, int pivotCorner, const glm::vec3& offset);
    void FitHeight();
    void KeepOnScreen();
};
