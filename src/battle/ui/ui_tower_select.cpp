/*
 * Shows the selected tower's details and turns button presses into upgrades, sales and targeting
 * changes. Show remembers the tower, fills the panel and fades it in; the button handlers work on
 * that remembered tower, not on one passed to them. Two flags steer the rest: `showing` decides
 * whether upgrade and sell presses count, and `isConstructing` makes OnFrame wait for a build to
 * end before it offers the buttons. A completed upgrade or sale clears the selection and closes
 * the panel. Costs appear through the shared tooltip, on hover or, in touch mode, during the
 * press.
 */
#include "battle/ui/ui_tower_select.h"

#include "battle/core/effect.h"
#include "battle/core/effect_db.h"
#include "battle/core/game_control.h"
#include "battle/core/rounding.h"
#include "battle/core/rsc_manager.h"
#include "battle/field/select_control.h"
#include "battle/field/tower_manager.h"
#include "battle/ui/ui.h"
#include "battle/ui/ui_control.h"
#include "battle/ui/ui_number_text.h"
#include "battle/ui/ui_tooltip.h"
#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/services/log.h"
#include "engine/ui/button.h"

engine::Ref<UITowerSelect> UITowerSelect::instance;

namespace {

using ui_number_text::General;
using ui_number_text::NoDecimals;
using ui_number_text::TwoDecimals;

constexpr const char* kLevelText = " lvl-";
constexpr const char* kButtonName = "BuildButton";
constexpr const char* kLimitReached = "Tower Limit Reached";
constexpr const char* kShortOfResources = "Insufficient Resources";
constexpr const char* kLevelCaption = "Upgrade";
// Bounds the names in TargetModeName and the wrap in OnTargetModeButton, so it has to match the
// length of that name table.
constexpr int kTargetModeCount = 5;
const glm::vec3 kTooltipOffset{0.0f, 0.25f, 0.0f};

// Stat row icons, by their index in AllAbolitySprite.
enum RowIcon {
    kIconDamage = 0,
    kIconSpeed = 1,
    kIconRange = 2,
    kIconChance = 3,
    kIconSlow = 4,
    kIconGold = 6,
    kIconBuff = 7,
    kIconArea = 8
};

void SetText(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
    if (engine::ui::Text* widget = label.Get()) widget->SetText(text);
}

void SetImageShown(const engine::Ref<engine::ui::Image>& image, bool shown) {
    if (engine::ui::Image* widget = image.Get()) widget->Owner()->SetActive(shown);
}

float FirstOr0(const std::vector<float>& list) {
    return list.empty() ? 0.0f : list[0];
}

// The attack the rows describe, from the tower's own attack family: a turret's shots, an area
// tower's pulse or a mine's blast (an area tower or a mine has no turret values to show).
struct AttackFigures {
    // AttackOf fills these members by position, so a change in their order has to be repeated in
    // its three lists.
    float damageMin = 0.0f;
    float damageMax = 0.0f;
    float cooldown = 0.0f;
    float firstLevelRange = 0.0f;
    float critChance = 0.0f;
    float effectChance = 0.0f;
    // Points into the tower's own stats, so the figures are good only while that stats list stays
    // unchanged.
    const std::vector<int>* firstLevelEffects = nullptr;
};

// Needs a tower with at least one stats entry; StatRows checks that before calling. Damage,
// cooldown and chances come from the tower's getters, whereas range and effects are read from the
// first entry.
AttackFigures AttackOf(const UnitTower& tower) {
    const Stats& first = tower.statsList.front();
    AttackFigures a;
    // Turret wins over the other two families and mine wins over area. A tower that is none of the
    // three also ends in the last branch, with the plain attack values.
    if (!tower.IsTurret() && tower.IsMine()) {
        a = {tower.GetDamageMin_Mine(),    tower.GetDamageMax_Mine(),
             tower.GetCooldown_Mine(),     first.aoeRange_Mine,
             tower.GetCritChance_Mine(),   tower.GetEffectOnHitChance_Mine(),
             &first.effectOnHitIDList_Mine};
    } else if (!tower.IsTurret() && tower.IsAOE()) {
        a = {tower.GetDamageMin_AOE(),    tower.GetDamageMax_AOE(),
             tower.GetCooldown_AOE(),     first.attackRange_AOE,
             tower.GetCritChance_AOE(),   tower.GetEffectOnHitChance_AOE(),
             &first.effectOnHitIDList_AOE};
    } else {
        a = {tower.GetDamageMin(),    tower.GetDamageMax(),  tower.GetCooldown(),
             first.attackRange,       tower.GetCritChance(), tower.GetEffectOnHitChance(),
             &first.effectOnHitIDList};
    }
    return a;
}

// Looks at the first effect alone: a stun further down the list adds no row. An empty list or an
// id without a prefab counts as no stun.
bool FirstEffectStuns(const std::vector<int>* ids) {
    if (ids == nullptr || ids->empty()) return false;
    const Effect* effect = Effect_DB::GetPrefab(ids->front());
    return effect != nullptr && effect->stun;
}

}  // namespace

// ---- stat rows -------------------------------------------------------------------------------

void TowerInfoAbility::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "ImageIcon", ImageIcon);
    engine::Field(v, "Text", Text);
}

std::string UITowerSelect::DamageTypeName(int damageType) {
    static const char* const kNames[] = {"Nomal", "Rare", "Epic", "Alpha", "Mythic"};
    // A type outside 0 to 4 gives an empty label instead of reading past the table.
    return damageType >= 0 && damageType < 5 ? kNames[damageType] : "";
}

std::string UITowerSelect::TargetModeName(int mode) {
    static const char* const kNames[] = {"Nearest To Goal", "Nearest", "Strongest", "Weakest",
                                         "Random"};
    return mode >= 0 && mode < kTargetModeCount ? kNames[mode] : "";
}

// The negated test keeps zero and negative cooldowns away from the division, and a NaN as well,
// since a comparison with NaN is false.
std::string UITowerSelect::DpsText(float damageMin, float damageMax, float cooldown) {
    // A tower without a cooldown has no rate to show.
    if (!(cooldown > 0.0f)) return "N/a";
    return std::to_string(RoundHalfToEven((damageMin + damageMax * 0.5f) / cooldown));
}

// Builds the rows as plain text and icon numbers without touching a widget; FillStatRows turns
// them into scene objects in the same order. Gold and buff towers return early with their own
// three rows, and a tower without stats gives no rows.
std::vector<UITowerSelect::StatRow> UITowerSelect::StatRows(const UnitTower& tower) {
    std::vector<StatRow> rows;
    if (tower.statsList.empty()) return rows;
    const Stats& first = tower.statsList.front();
    using Kind = UnitTower::SelectTowerType;
    switch (tower._myTowerType) {
        case Kind::Gold: {
            std::string gold = "Gold: ";
            // A gain of 5 with a cooldown of 10 reads as 5/10s: the amount, then the seconds
            // between payments. An empty gain list shows 0.
            gold += General(FirstOr0(first.rscGain));
            gold += "/";
            gold += General(first.cooldown_Rsc);
            gold += "s";
            rows.push_back({gold, kIconGold});
            rows.push_back({std::string("Time: ").append(General(first.cooldown_Rsc)), kIconGold});
            rows.push_back({"Dmg: N/a", kIconDamage});
            return rows;
        }
        case Kind::Buff: {
            // A battle set up without the game's tower data leaves the factor unset (0): that is
            // no extra damage, not a loss of all of it.
            const float factor = tower.MyDamageBuff > 0.0f ? tower.MyDamageBuff : 1.0f;
            std::string buff = "Buff: +";
            // The factor is a multiplier, the row shows the extra part: 1.25 gives 125 - 100 = 25,
            // and the fallback of 1 gives 0.
            buff += General(factor * 100.0f - 100.0f);
            buff += "%";
            rows.push_back({buff, kIconBuff});
            rows.push_back(
                {std::string("Range: ").append(General(first.attackRange_Support)), kIconRange});
            rows.push_back({"DMG: N/a", kIconDamage});
            return rows;
        }
        // The attacking kinds share the rows built after the switch.
        case Kind::Nomal:
        case Kind::Slow:
        case Kind::NomalAoe:
        case Kind::BigAoe:
            break;
    }
    const AttackFigures attack = AttackOf(tower);
    rows.push_back(
        {std::string("Dps: ").append(DpsText(attack.damageMin, attack.damageMax, attack.cooldown)),
         kIconDamage});
    if (tower._myTowerType == Kind::Slow) {
        std::string slow = "Slow: ";
        // The multiplier is the speed that remains, so 0.75 is shown as a slow of 25 percent.
        slow += General(100.0f - tower.MySlowMul * 100.0f);
        slow += "%";
        rows.push_back({slow, kIconSlow});
    }
    if (tower._myTowerType == Kind::NomalAoe) rows.push_back({"(AoeDmg)", kIconArea});
    if (tower._myTowerType == Kind::BigAoe) rows.push_back({"(SupperAoe)", kIconArea});
    rows.push_back({std::string("AtkSpd: ").append(TwoDecimals(attack.cooldown)), kIconSpeed});
    rows.push_back({std::string("Range: ").append(General(attack.firstLevelRange)), kIconRange});
    // Chances are stored as fractions, so 0.25 is shown as 25 percent. A chance of zero leaves the
    // row out.
    if (attack.critChance > 0.0f) {
        std::string crit = "Critial\nChance: ";
        crit += TwoDecimals(attack.critChance * 100.0f);
        crit += "%";
        rows.push_back({crit, kIconChance});
    }
    // Both parts are needed: a stunning effect that has no chance to land gets no row, nor does a
    // chance whose first effect does not stun.
    if (FirstEffectStuns(attack.firstLevelEffects) && attack.effectChance > 0.0f) {
        std::string stun = "Stun: ";
        stun += General(attack.effectChance * 100.0f);
        stun += "%";
        rows.push_back({stun, kIconChance});
    }
    return rows;
}

// ---- opening and closing ---------------------------------------------------------------------

UITowerSelect* UITowerSelect::Live() {
    // A destroyed panel counts as none, which makes Show and Hide harmless calls in a scene
    // without one.
    UITowerSelect* panel = instance.Get();
    return panel != nullptr && !panel->IsDestroyed() ? panel : nullptr;
}

void UITowerSelect::Show(UnitTower* tower, bool /*instant*/) {
    if (UITowerSelect* panel = Live()) panel->_Show(tower);
}

void UITowerSelect::Hide(bool instant) {
    // Comes before the panel lookup, so the tooltip closes even when there is no live panel.
    UITooltip::Hide();
    UITowerSelect* panel = Live();
    if (panel == nullptr) return;
    // Cleared at once and not at the end of the fade, so that upgrade and sell presses on the
    // fading panel are ignored.
    panel->showing = false;
    // The base class is named explicitly because this is the fading overload declared there. An
    // inactive panel has nothing to fade.
    if (panel->Owner()->ActiveInHierarchy()) panel->UIScreen::_Hide(instant, kFadeDuration);
}

void UITowerSelect::_Show(UnitTower* tower) {
    if (tower == nullptr) return;
    // Stored before Fill, because the button and target mode refreshes inside it read sTower and
    // not the parameter; set later, they would describe the previous tower.
    sTower = tower;
    // A spaceship is remembered and logged, but the panel's contents and its `showing` flag stay
    // as they were.
    if (tower->IsSpaceship) {
        engine::Log::Info(std::string("--------").append(tower->unitName));
        return;
    }
    if (UIControl::InTouchMode()) {
        currentIdx = -1;
        selling = false;
    }
    Fill(*tower);
    // Set before the base call because OnStarted switches the object off while this is false, and
    // the first opening can come before the panel has started.
    showing = true;
    // Another tower pressed while the panel is open is shown at once, without a new fade.
    UIScreen::_Show(Owner()->ActiveInHierarchy(), kFadeDuration);
}

void UITowerSelect::Fill(UnitTower& tower) {
    FillStatRows(tower);
    SetText(DamageTypeTxt, DamageTypeName(tower.GetDamageType()));
    std::string name = tower.unitName;
    if (showTowerLevel) {
        name += kLevelText;
        name += std::to_string(tower.GetDisplayLevel());
    }
    SetText(lbTowerName, name);
    SetText(lbTowerDesp, tower.desp);
    if (engine::ui::Image* thump = thumpImage.Get()) thump->SetSprite(tower.icon);

    // Remembered so that OnFrame can notice the end of the build. Until then the upgrade and sell
    // buttons are hidden, whatever the tower would offer.
    isConstructing = tower.InConstruction();
    if (isConstructing) {
        for (UIButton& button : upgradeButtons) button.SetActive(false);
        buttonSell.SetActive(false);
    } else {
        CheckDisplayUpgradeSellButton();
    }

    if (engine::SceneObject* mode = targetModeObj.Get()) {
        // Areas and mines that are not turrets get no target mode button, even where switching is
        // allowed.
        mode->SetActive(tower.IsTurret() && allowTargetModeSwitch);
    }
    RefreshTargetModeLabel();
    if (engine::SceneObject* dir = targetDirObj.Get()) {
        // A direction matters only for a partial field of view: 90 shows the control, while 0 and
        // 360 hide it.
        dir->SetActive(tower.IsTurret() && tower.targetingFov > 0.0f &&
                       tower.targetingFov < 360.0f && allowTargetDirSwitch);
    }
    if (engine::ui::Slider* slider = sliderTargetDir.Get()) {
        // Showing the tower's direction is not a change of it.
        slider->SetValueWithoutNotify(tower.targetingDir);
        // Written here by hand, because the silent change above does not run OnTargetDirChanged,
        // which normally updates this label.
        SetText(lbTargetDir, NoDecimals(tower.targetingDir));
    }
}

void UITowerSelect::FillStatRows(const UnitTower& tower) {
    engine::SceneObject* content = WarpAbilityContent.Get();
    const TowerInfoAbility* rowTemplate = _InfoAbility.Get();
    if (content == nullptr) return;
    engine::World* world = GetWorld();
    for (size_t i = 0; i < content->ChildCount(); ++i) world->Destroy(content->Child(i));
    // Tested after the old rows are destroyed, so a panel without a template ends up with no rows
    // and not with those of the previous tower.
    if (rowTemplate == nullptr) return;
    for (const StatRow& row : StatRows(tower)) {
        engine::SceneObject* copy =
            world->Instantiate(*rowTemplate->Owner(), content->Position(), content->Rotation());
        copy->SetParent(content, false);
        // Switched on explicitly, so the rows show even when the template is kept inactive in the
        // scene.
        copy->SetActive(true);
        TowerInfoAbility* info = copy->GetComponent<TowerInfoAbility>();
        if (info == nullptr) continue;
        SetText(info->Text, row.text);
        if (engine::ui::Image* icon = info->ImageIcon.Get()) {
            const auto index = static_cast<size_t>(row.icon);
            // An icon number past the end of the sprite list gives the empty sprite name. The
            // list's order therefore has to follow the RowIcon values.
            icon->SetSprite(index < AllAbolitySprite.size() ? AllAbolitySprite[index] : "");
        }
    }
}

void UITowerSelect::CheckDisplayUpgradeSellButton() {
    UnitTower* tower = sTower.Get();
    if (tower == nullptr) return;
    const int type = tower->GetUpgradeType();
    const int count = tower->GetUpgradeOptionCount();
    for (int i = 0; i < static_cast<int>(upgradeButtons.size()); ++i) {
        UIButton& button = upgradeButtons[static_cast<size_t>(i)];
        // The count is tested first, so ReadyForUpgrade is asked only about options the tower has.
        // With two options, buttons from index 2 on are hidden.
        const bool visible = i < count && tower->ReadyForUpgrade(i);
        engine::ui::Button* widget = button.button.Get();
        if (visible && type == 1) {
            const UnitTower* branch = tower->GetUpgradeTower(i);
            // A branch shows the price of the tower it turns into, and of that price the first
            // resource alone. The tooltip lists the remaining kinds.
            button.SetLabel(branch != nullptr ? NoDecimals(FirstOr0(branch->GetCost(-1))) : "");
            SetImageShown(button.image, true);
            SetImageShown(button.image2, false);
            if (engine::ui::Image* image = button.image.Get()) {
                image->SetSprite(branch != nullptr ? branch->icon : "");
            }
            if (engine::ui::Text* caption = button.label2.Get()) {
                caption->SetText(branch != nullptr ? branch->unitName : "");
            }
            // At the tower limit the button stays visible but cannot be pressed. An option without
            // a branch tower has no limit to test and counts as free.
            const bool free = branch == nullptr || TowerManager::CheckTowerCounterLimit(
                                                       branch->GetTypeID(), branch->limitInScene);
            if (widget != nullptr) widget->SetInteractable(free);
        } else if (visible && type == 0) {
            // A plain level upgrade has a single cost, taken from option 0, and swaps the branch
            // picture for the second image.
            button.SetLabel(NoDecimals(FirstOr0(tower->GetUpgradeCost(0))));
            SetImageShown(button.image, false);
            SetImageShown(button.image2, true);
            if (engine::ui::Text* caption = button.label2.Get()) caption->SetText(kLevelCaption);
            // The widgets are reused from tower to tower, so a button disabled earlier by a tower
            // limit has to be enabled again here.
            if (widget != nullptr) widget->SetInteractable(true);
        }
        button.SetActive(visible);
    }
    buttonSell.SetLabel(NoDecimals(FirstOr0(tower->GetSellValue())));
    buttonSell.SetActive(!tower->disableSelling);
}

// ---- buttons ---------------------------------------------------------------------------------

void UITowerSelect::OnUpgradeButton(int i) {
    // Hide clears the flag as the fade begins, so a second click during the fade cannot buy
    // another upgrade.
    if (!showing) return;
    UnitTower* tower = sTower.Get();
    if (tower == nullptr) return;
    if (UIControl::InTouchMode()) {
        // Accepted at once; the cost shows while the press is handled.
        OnHoverUpgrade(i);
        currentIdx = -1;
        selling = false;
    }
    if (tower->GetUpgradeType() != 0) {
        const auto index = static_cast<size_t>(i);
        const UnitTower* branch =
            index < tower->upgradeTowerList.size() ? tower->upgradeTowerList[index].Get() : nullptr;
        // Tested again at the press, because the number of towers can have changed since the
        // button was last refreshed. An index past the end of the list gives no branch and skips
        // this test.
        if (branch != nullptr &&
            !TowerManager::CheckTowerCounterLimit(branch->GetTypeID(), branch->limitInScene)) {
            GameControl::InvalidAction(kLimitReached);
            return;
        }
    }
    // The cost is checked for the pressed option before Upgrade is called, so a player short of
    // resources gets the message and the panel stays open.
    if (!RscManager::HasSufficientRsc(tower->GetUpgradeCost(i))) {
        GameControl::InvalidAction(kShortOfResources);
    } else {
        tower->Upgrade(i);
        SelectControl::ClearUnit();
        Hide(false);
    }
    // Also closes the cost tooltip that the touch path opened at the start of this press.
    UITooltip::Hide();
}

void UITowerSelect::OnSellButton() {
    if (!showing) return;
    UnitTower* tower = sTower.Get();
    if (tower == nullptr) return;
    if (UIControl::InTouchMode()) {
        currentIdx = -1;
        selling = false;
    }
    UITooltip::Hide();
    // The sale goes first, while the tower is still the selected one; after that the selection is
    // dropped and the panel fades out.
    tower->Sell();
    SelectControl::ClearUnit();
    Hide(false);
}

void UITowerSelect::OnTargetModeButton() {
    UnitTower* tower = sTower.Get();
    if (tower == nullptr) return;
    // Steps through the modes in a circle: from 1 to 2, and from the last, 4, to 5 % 5 = 0.
    const int next = (static_cast<int>(tower->targetMode) + 1) % kTargetModeCount;
    tower->targetMode = static_cast<Unit::_TargetMode>(next);
    RefreshTargetModeLabel();
}

void UITowerSelect::RefreshTargetModeLabel() {
    const UnitTower* tower = sTower.Get();
    if (tower != nullptr)
        buttonTargetMode.SetLabel(TargetModeName(static_cast<int>(tower->targetMode)));
}

void UITowerSelect::OnTargetDirChanged(float value) {
    UnitTower* tower = sTower.Get();
    if (tower == nullptr) return;
    tower->targetingDir = value;
    SetText(lbTargetDir, NoDecimals(tower->targetingDir));
    // Called after the direction is stored, so the refreshed selection can pick up the new value.
    SelectControl::RefreshUnit();
}

void UITowerSelect::OnHoverUpgrade(int i) {
    const UnitTower* tower = sTower.Get();
    // Reached from the hover callback and from the touch press, so the index is checked against
    // the buttons before one is used for the position.
    if (tower == nullptr || i < 0 || static_cast<size_t>(i) >= upgradeButtons.size()) return;
    const glm::vec3 corner = UI::GetCorner(upgradeButtons[static_cast<size_t>(i)].rectT.Get(), 2);
    UITooltip::ShowUpgrade(*tower, i, corner, 0, kTooltipOffset);
}

void UITowerSelect::OnHoverSell() {
    const UnitTower* tower = sTower.Get();
    if (tower == nullptr) return;
    UITooltip::ShowSell(*tower, UI::GetCorner(buttonSell.rectT.Get(), 2), 0, kTooltipOffset);
}

// ---- frame -----------------------------------------------------------------------------------

void UITowerSelect::OnFrame() {
    // Nothing to do outside a build. Once the tower reports the end, the flag is cleared first, so
    // the buttons are refreshed a single time and not in each later frame.
    if (!isConstructing) return;
    const UnitTower* tower = sTower.Get();
    if (tower == nullptr || tower->InConstruction()) return;
    isConstructing = false;
    CheckDisplayUpgradeSellButton();
}

// ---- life cycle ------------------------------------------------------------------------------

void UITowerSelect::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    // Covers the widgets and options set up in the scene. The selected tower and the `showing` and
    // `isConstructing` flags are left out, as they are set while the panel runs.
    UIScreen::Visit(v);
    Field(v, "showTowerLevel", showTowerLevel);
    Field(v, "lbTowerName", lbTowerName);
    Field(v, "lbTowerDesp", lbTowerDesp);
    Field(v, "allowTargetModeSwitch", allowTargetModeSwitch);
    Field(v, "targetModeObj", targetModeObj);
    Field(v, "buttonTargetMode", buttonTargetMode);
    Field(v, "allowTargetDirSwitch", allowTargetDirSwitch);
    Field(v, "targetDirObj", targetDirObj);
    Field(v, "sliderTargetDir", sliderTargetDir);
    Field(v, "lbTargetDir", lbTargetDir);
    Field(v, "upgradeButtons", upgradeButtons);
    Field(v, "buttonSell", buttonSell);
    Field(v, "DamageTypeTxt", DamageTypeTxt);
    Field(v, "thumpImage", thumpImage);
    Field(v, "_InfoAbility", _InfoAbility);
    Field(v, "WarpAbilityContent", WarpAbilityContent);
    Field(v, "AllAbolitySprite", AllAbolitySprite);
}

void UITowerSelect::OnCreated() {
    UIScreen::OnCreated();
    instance = this;
}

void UITowerSelect::OnStarted() {
    // The callbacks below hold this reference and test it before use, so an event that arrives
    // after the panel is gone does nothing.
    engine::Ref<UITowerSelect> self(this);
    const bool touch = UIControl::InTouchMode();
    if (!upgradeButtons.empty()) {
        engine::SceneObject* first = upgradeButtons.front().rootObj.Get();
        // Any buttons after the first are dropped from the list and replaced by clones of it. The
        // scene object was fetched beforehand, and the names count from 2: index 1 becomes
        // BuildButton2.
        upgradeButtons.resize(1);
        for (int i = 1; i < kUpgradeButtonCount; ++i) {
            std::string name = kButtonName;
            name += std::to_string(i + 1);
            upgradeButtons.push_back(UIButton::Clone(first, name));
        }
        for (int i = 0; i < kUpgradeButtonCount; ++i) {
            UIButton& button = upgradeButtons[static_cast<size_t>(i)];
            button.Init();
            if (engine::ui::Button* widget = button.button.Get()) {
                // The index is captured by value, so a button's place in the list is also the
                // upgrade option it buys.
                widget->Clicked().AddListener([self, i] {
                    if (self) self->OnUpgradeButton(i);
                });
            }
            // Hover callbacks are for pointer input; in touch mode OnUpgradeButton opens the
            // tooltip itself.
            if (!touch) {
                button.SetCallback(
                    [self, i](engine::SceneObject*) {
                        if (self) self->OnHoverUpgrade(i);
                    },
                    [](engine::SceneObject*) { UITooltip::Hide(); });
            }
            // Keeps the order among the siblings equal to the option order, wherever the clones
            // were inserted.
            if (engine::SceneObject* root = button.rootObj.Get()) root->SetSiblingIndex(i);
        }
    }
    // Set up outside the block above, so selling works in a panel without upgrade buttons.
    buttonSell.Init();
    if (engine::ui::Button* sell = buttonSell.button.Get()) {
        sell->Clicked().AddListener([self] {
            if (self) self->OnSellButton();
        });
    }
    if (!touch) {
        buttonSell.SetCallback(
            [self](engine::SceneObject*) {
                if (self) self->OnHoverSell();
            },
            [](engine::SceneObject*) { UITooltip::Hide(); });
    }
    buttonTargetMode.Init();
    if (engine::ui::Button* mode = buttonTargetMode.button.Get()) {
        mode->Clicked().AddListener([self] {
            if (self) self->OnTargetModeButton();
        });
    }
    if (engine::ui::Slider* slider = sliderTargetDir.Get()) {
        // Runs for changes made on the slider itself; Fill sets the value silently, so opening the
        // panel does not write to the tower.
        slider->ValueChanged().AddListener([self](float value) {
            if (self) self->OnTargetDirChanged(value);
        });
    }
    // Opened in its very first frame: starting must not close it again.
    if (!showing) Owner()->SetActive(false);
}
