/*
 * Fills and positions the one live tooltip panel. The static views fetch the live instance, do
 * nothing without one, and set pivot, texts, cost rows and minimum height before they call Place,
 * which makes the panel visible. That order matters because Place fits the height at once and then
 * clamps the panel to the screen by its new corners. Visibility is carried by the group's alpha,
 * so a hidden panel stays active and OnFrame keeps fitting it.
 */
#include "battle/ui/ui_tooltip.h"

#include <algorithm>

#include "battle/core/ability.h"
#include "battle/core/ability_db.h"
#include "battle/core/ability_manager.h"
#include "battle/core/rsc_manager.h"
#include "battle/field/unit_tower.h"
#include "battle/ui/ui.h"
#include "battle/ui/ui_number_text.h"
#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas_group.h"

engine::Ref<UITooltip> UITooltip::instance;

namespace {

constexpr glm::vec3 kRestingPlace{10.0f, 10.0f, 0.0f};
constexpr const char* kSellTitle = "Sell ";
constexpr const char* kBranchTitle = "Upgrade to ";
constexpr const char* kLevelTitle = "Upgrade";

void SetLabel(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
    if (engine::ui::Text* widget = label.Get()) widget->SetText(text);
}

float HeightOf(const engine::Ref<engine::ui::RectTransform>& rect) {
    const engine::ui::RectTransform* r = rect.Get();
    // A hidden description takes no room.
    return r != nullptr && r->Owner()->ActiveInHierarchy() ? r->Size().y : 0.0f;
}

}  // namespace

// ---- views -----------------------------------------------------------------------------------

UITooltip* UITooltip::Live() {
    // An empty reference and an instance already marked destroyed both count as no tooltip, so
    // callers need a single null check.
    UITooltip* tooltip = instance.Get();
    return tooltip != nullptr && !tooltip->IsDestroyed() ? tooltip : nullptr;
}

void UITooltip::Show(const UnitTower& tower) {
    UITooltip* tooltip = Live();
    if (tooltip == nullptr) return;
    // The resting place is local to the parent, while the overload below wants a world point:
    // moving the panel first and reading its position back does the conversion.
    tooltip->Owner()->SetLocalPosition(kRestingPlace);
    Show(tower, tooltip->Owner()->Position(), 0, glm::vec3(0.0f));
}

void UITooltip::Show(const UnitTower& tower, const glm::vec3& pos, int pivotCorner,
                     const glm::vec3& offset) {
    UITooltip* tooltip = Live();
    if (tooltip == nullptr) return;
    UI::SetPivot(pivotCorner, tooltip->rectT.Get());
    tooltip->SetTexts(tower.unitName, &tower.desp);
    tooltip->ShowResourceRows(tower.GetCost(-1));
    tooltip->minHeight = kBuildViewMinHeight;
    tooltip->Place(pos, pivotCorner, offset);
}

void UITooltip::ShowSell(const UnitTower& tower, const glm::vec3& pos, int pivotCorner,
                         const glm::vec3& offset) {
    UITooltip* tooltip = Live();
    if (tooltip == nullptr) return;
    UI::SetPivot(pivotCorner, tooltip->rectT.Get());
    tooltip->SetTexts(std::string(kSellTitle).append(tower.unitName), nullptr);
    tooltip->ShowResourceRows(tower.GetSellValue());
    // A value that is not positive switches the floor off in FitHeight. With the description
    // hidden, a title 30 high gives 30 + 43 = 73 instead of the build view's 120.
    tooltip->minHeight = -1.0f;
    tooltip->Place(pos, pivotCorner, offset);
}

void UITooltip::ShowUpgrade(const UnitTower& tower, int uIdx, const glm::vec3& pos, int pivotCorner,
                            const glm::vec3& offset) {
    UITooltip* tooltip = Live();
    if (tooltip == nullptr) return;
    UI::SetPivot(pivotCorner, tooltip->rectT.Get());
    std::string title = kLevelTitle;
    // Type 0 keeps the plain title. Other types name the branch tower, and a missing branch leaves
    // the bare prefix.
    if (tower.GetUpgradeType() != 0) {
        const UnitTower* branch = tower.GetUpgradeTower(uIdx);
        title = kBranchTitle;
        if (branch != nullptr) title += branch->unitName;
    }
    tooltip->SetTexts(title, nullptr);
    tooltip->ShowResourceRows(tower.GetUpgradeCost(uIdx));
    tooltip->minHeight = -1.0f;
    tooltip->Place(pos, pivotCorner, offset);
}

void UITooltip::Show(const Ability& ability, const glm::vec3& pos, int pivotCorner,
                     const glm::vec3& offset) {
    UITooltip* tooltip = Live();
    if (tooltip == nullptr) return;
    UI::SetPivot(pivotCorner, tooltip->rectT.Get());
    tooltip->SetTexts(ability.name, &ability.desp);
    tooltip->minHeight = kBuildViewMinHeight;
    // An ability is paid either in resources, one row per kind, or with a single number in the
    // first row.
    if (AbilityManager::UseRscManagerForCost()) {
        tooltip->ShowResourceRows(ability.GetCostRsc());
    } else {
        tooltip->ShowAbilityPointRow(ability.GetCost());
    }
    tooltip->Place(pos, pivotCorner, offset);
}

void UITooltip::Hide() {
    UITooltip* tooltip = Live();
    if (tooltip == nullptr) return;
    if (engine::ui::CanvasGroup* group = tooltip->canvasGroup.Get()) group->SetAlpha(0.0f);
}

bool UITooltip::IsShown() {
    const UITooltip* tooltip = Live();
    const engine::ui::CanvasGroup* group =
        tooltip != nullptr ? tooltip->canvasGroup.Get() : nullptr;
    // Alpha alone is not enough: a panel at alpha 1 below an inactive parent is still not on
    // screen.
    return group != nullptr && group->Alpha() > 0.0f && tooltip->Owner()->ActiveInHierarchy();
}

void UITooltip::SetTexts(const std::string& title, const std::string* description) {
    SetLabel(labelName, title);
    if (engine::ui::Text* desp = labelDesp.Get()) {
        // Null hides the description, which also makes HeightOf count it as 0. Views with a
        // description have to switch it on again after a sell or upgrade view.
        desp->Owner()->SetActive(description != nullptr);
        if (description != nullptr) desp->SetText(*description);
    }
}

void UITooltip::ShowResourceRows(const std::vector<float>& amounts) {
    for (size_t i = 0; i < rscItemList.size(); ++i) {
        UIObject& row = rscItemList[i];
        // The ability point view may have switched the later rows off, so each row is switched
        // back on here.
        row.SetActive(true);
        row.SetImage(RscManager::GetRscIcon(static_cast<int>(i)));
        row.SetLabel(i < amounts.size() ? ui_number_text::NoDecimals(amounts[i]) : "0");
    }
}

void UITooltip::ShowAbilityPointRow(int cost) {
    for (size_t i = 0; i < rscItemList.size(); ++i) {
        UIObject& row = rscItemList[i];
        // Row 0 is borrowed for the points and the others are hidden. Its icon is replaced too,
        // which is why ShowResourceRows sets the icons again on each call.
        row.SetActive(i == 0);
        if (i != 0) continue;
        row.SetImage(Ability_DB::GetRscIcon());
        row.SetLabel(ui_number_text::NoDecimals(static_cast<float>(cost)));
    }
}

void UITooltip::Place(const glm::vec3& pos, int /*pivotCorner*/, const glm::vec3& offset) {
    Owner()->SetPosition(pos + offset);
    if (engine::ui::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(1.0f);
    // Must come before FitHeight: under an inactive panel HeightOf returns 0 for both texts and
    // the panel would come out too short.
    Owner()->SetActive(true);
    FitHeight();
    KeepOnScreen();
}

// ---- frame -----------------------------------------------------------------------------------

void UITooltip::OnFrame() {
    // Repeated each frame so that a change in the texts' heights reaches the panel. The height
    // goes first, since the clamp reads the corners it produces.
    FitHeight();
    KeepOnScreen();
}

void UITooltip::FitHeight() {
    engine::ui::RectTransform* rect = rectT.Get();
    if (rect == nullptr) return;
    // Title 30 and description 20 give 30 + 43 + 20 = 93, which the build view's minimum lifts to
    // 120.
    float height = HeightOf(rectName) + kRowsHeight + HeightOf(rectDesp);
    if (minHeight > 0.0f) height = std::max(minHeight, height);
    rect->SetSizeAlongAxis(1, height);
}

// Buttons sit near every screen edge, and a panel beside the last of them would stand half off
// the screen: it is moved back in, whole, keeping its size.
void UITooltip::KeepOnScreen() {
    const engine::ui::RectTransform* rect = rectT.Get();
    engine::World* world = GetWorld();
    if (rect == nullptr || world == nullptr) return;
    const glm::vec2 screen = world->GetInput().ScreenSize();
    const auto corners = rect->WorldCorners();
    const glm::vec3 low = corners[0];
    const glm::vec3 high = corners[2];
    glm::vec3 shift(0.0f);
    // The far edge is corrected first, then the near edge, so the near edge wins when the panel is
    // larger than the screen. On a screen 800 wide, a panel from 780 to 900 moves by -100 to
    // 680..800, while one from 700 to 1600 would end at -100 and is moved to start at 0 instead.
    if (high.x > screen.x) shift.x = screen.x - high.x;
    if (low.x + shift.x < 0.0f) shift.x = -low.x;
    if (high.y > screen.y) shift.y = screen.y - high.y;
    if (low.y + shift.y < 0.0f) shift.y = -low.y;
    if (shift != glm::vec3(0.0f)) Owner()->SetPosition(Owner()->Position() + shift);
}

// ---- life cycle ------------------------------------------------------------------------------

void UITooltip::Visit(engine::FieldVisitor& v) {
    // The two text rects are left out because OnStarted derives them from the labels.
    UIScreen::Visit(v);
    engine::Field(v, "labelName", labelName);
    engine::Field(v, "labelDesp", labelDesp);
    engine::Field(v, "minHeight", minHeight);
    engine::Field(v, "rscItemList", rscItemList);
}

void UITooltip::OnCreated() {
    UIScreen::OnCreated();
    instance = this;
}

void UITooltip::OnStarted() {
    if (!rscItemList.empty()) {
        // The scene object's own pointer is kept, not a reference to the vector element, because
        // push_back may move the elements. With three resource kinds, two clones join the
        // template.
        engine::SceneObject* rowTemplate = rscItemList.front().rootObj.Get();
        for (int i = 1; i < RscManager::GetResourceCount(); ++i) {
            rscItemList.push_back(UIObject(UI::Clone(rowTemplate)));
        }
        for (size_t i = 0; i < rscItemList.size(); ++i) {
            rscItemList[i].Init();
            rscItemList[i].SetImage(RscManager::GetRscIcon(static_cast<int>(i)));
        }
    }
    if (engine::ui::Text* name = labelName.Get())
        rectName = engine::ui::RectTransform::Of(name->Owner());
    if (engine::ui::Text* desp = labelDesp.Get())
        rectDesp = engine::ui::RectTransform::Of(desp->Owner());
    if (engine::ui::CanvasGroup* group = canvasGroup.Get()) {
        // The views go through Place and not through _Show, which would make the panel take the
        // pointer again, so these flags hold while it is visible.
        group->SetAlpha(0.0f);
        group->SetInteractable(false);
        group->SetBlocksPointer(false);
    }
}
