/*
 * Builds the hangar's objects in code and attaches them to the menu scene. RegisterMenuScene
 * supplies the scene's builder, which makes the menu's own objects, hands them to
 * AddHangarToMenuScene and then opens the result. In between, the popups go under the popup host,
 * the tower screen and the hangar panel are built around one shared rank-up popup, and the menu's
 * nav and home controls receive references to the tower screen. The order matters, because later
 * steps take pointers that earlier ones return.
 */
#include "hangar/hangar_scenes.h"

#include "engine/core/component_registry.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"
#include "hangar/ability_up_popup.h"
#include "hangar/bg_use_spaceship.h"
#include "hangar/divas_scene.h"
#include "hangar/hangar_scene_parts.h"
#include "hangar/my_tower_list_item.h"
#include "hangar/my_tower_upgrade_item.h"
#include "hangar/my_used_item.h"
#include "hangar/popup_ability_tower.h"
#include "hangar/popup_rank_up.h"
#include "hangar/space_ship_scene_manager.h"
#include "hangar/spaceship_ability_item.h"
#include "hangar/tower_popup_manager.h"
#include "hangar/tower_upgrade_control.h"
#include "hangar/warp_popup_manager.h"
#include "menu/bot_nav_control.h"
#include "menu/home_control.h"
#include "menu/menu_kit.h"

using menu_kit::Box;
namespace palette = menu_kit::palette;

namespace {

const glm::vec2 kCentre{0.5f, 0.5f};
constexpr float kRowHeight = 36.0f;

// The row template: icon, stat name, value and bonus.
engine::SceneObject* StatRowTemplate(engine::SceneObject* parent) {
    engine::SceneObject* row =
        menu_kit::Node(parent, "StatRow", Box::Centre({0, 0}, {470, kRowHeight}));
    auto* element = row->AddComponent<engine::ui::LayoutElement>();
    // Under a layout group that controls child size, the height comes from this value rather than
    // from the node's box, so both use kRowHeight.
    element->preferredHeight = kRowHeight;
    auto* stat = row->AddComponent<PopupAbilityTower>();
    menu_kit::Rounded(row, "Back", Box::Fill(), {0.1f, 0.14f, 0.27f, 0.85f}, 6);
    // The icon is 28 wide and centred 20 from the left edge, so it ends at 34; the name starts at
    // 42, which leaves a gap of 8.
    stat->Icon = menu_kit::Picture(row, "Icon", Box::At({0, 0.5f}, {20, 0}, {28, 28}, kCentre),
                                   engine::Color(1.0f), "white");
    stat->NameAb = menu_kit::Label(row, "Name", Box::Span({0, 0}, {0.55f, 1}, {42, 0}, {0, 0}), "",
                                   19, palette::Text(), engine::TextAlign::Left);
    // Name, value and bonus split the row by fractions at 0.55 and 0.8, so they scale with its
    // width. At 470 the value column runs from 258.5 to 376, less a right margin of 6.
    stat->MainAbTxt =
        menu_kit::Label(row, "Value", Box::Span({0.55f, 0}, {0.8f, 1}, {0, 0}, {-6, 0}), "", 19,
                        palette::Gold(), engine::TextAlign::Right);
    stat->BuffPercentTxt =
        menu_kit::Label(row, "Bonus", Box::Span({0.8f, 0}, {1, 1}, {0, 0}, {-8, 0}), "", 17,
                        palette::Green(), engine::TextAlign::Right);
    // Inactive, so the template itself does not show up as an empty row in the popup.
    row->SetActive(false);
    return row;
}

// The unit info popup, on the popup layer.
engine::SceneObject* BuildTowerInfoPopup(engine::SceneObject* host) {
    engine::SceneObject* dialog = menu_kit::Dialog(host, "TowerInfoPopup", {1000, 580}, "");
    // The dialog's parent is the cover around it. The manager sits on the cover, and the cover is
    // what this function hides and returns, so switching that one object shows or hides the whole
    // popup.
    engine::SceneObject* cover = dialog->Parent();
    auto* info = cover->AddComponent<TowerPopupManager>();
    info->CloseBtn =
        menu_kit::Button(dialog, "Close", Box::At({1, 1}, {-40, -34}, {56, 44}, kCentre), "X",
                         menu_kit::Look::Danger, 24);

    // Left: the unit, its name, level and rank stars.
    engine::SceneObject* unit =
        menu_kit::Node(dialog, "Unit", Box::Span({0, 0}, {0.42f, 1}, {20, 20}, {0, -20}));
    menu_kit::Picture(unit, "Glow", Box::At({0.5f, 1}, {0, -140}, {300, 260}, kCentre),
                      {0.3f, 0.6f, 1.0f, 0.2f}, "glow");
    info->MainTowerImage =
        menu_kit::Picture(unit, "Picture", Box::At({0.5f, 1}, {0, -140}, {210, 210}, kCentre),
                          engine::Color(1.0f), "white");
    // The pilot panel has the same centre as the unit picture and would overlap it, so it starts
    // hidden. Its 230 box less an inset of 10 on each side gives the portrait the same 210 size.
    engine::SceneObject* pilot = menu_kit::Panel(
        unit, "Pilot", Box::At({0.5f, 1}, {0, -140}, {230, 230}, kCentre), menu_kit::Look::Solid);
    info->PilotImage =
        menu_kit::Picture(pilot, "Picture", Box::Fill(10), engine::Color(1.0f), "white");
    pilot->SetActive(false);
    info->WarpPilot = pilot;
    info->TowerName = menu_kit::Label(
        unit, "Name", Box::At({0.5f, 1}, {0, -280}, {380, 40}, kCentre), "", 30, palette::Text());
    info->LevelTxt =
        menu_kit::Label(unit, "Level", Box::At({0.5f, 1}, {0, -340}, {380, 60}, kCentre),
                        "Level:\n0", 22, palette::TextDim());
    engine::SceneObject* stars =
        menu_kit::Node(unit, "Stars", Box::At({0.5f, 1}, {0, -405}, {232, 28}, kCentre));
    for (int i = 0; i < TowerPopupManager::kStarSlots; ++i) {
        // Stars are 26 wide on a step of 29, which leaves a gap of 3: slot 0 is centred at -101,
        // slot 1 at -72.
        const glm::vec2 at{-101.0f + 29.0f * static_cast<float>(i), 0.0f};
        // Each slot gets a dark star and a gold one at the same position. Both lists grow in the
        // same pass, so index i means the same slot in each, and lighting a star only takes
        // showing the gold object.
        info->ListStarDark.push_back(menu_kit::Picture(stars, "Slot" + std::to_string(i + 1),
                                                       Box::Centre(at, {26, 26}),
                                                       {0.2f, 0.25f, 0.4f, 0.9f}, "icon_star")
                                         ->Owner());
        info->ListStarLight.push_back(menu_kit::Picture(stars, "Star" + std::to_string(i + 1),
                                                        Box::Centre(at, {26, 26}), palette::Gold(),
                                                        "icon_star")
                                          ->Owner());
    }

    // Right: the level buttons of a tower and the stat rows.
    engine::SceneObject* stats =
        menu_kit::Node(dialog, "Stats", Box::Span({0.42f, 0}, {1, 1}, {10, 24}, {-24, -80}));
    engine::SceneObject* levels =
        menu_kit::Node(stats, "Levels", Box::At({0.5f, 1}, {0, -24}, {470, 44}, kCentre));
    for (int i = 0; i < TowerPopupManager::kLevelButtons; ++i) {
        // Buttons are 110 wide on a step of 118, a gap of 8: the first is centred at -177, the
        // second at -59. List index 0 carries the label "Lv 1".
        const glm::vec2 at{-177.0f + 118.0f * static_cast<float>(i), 0.0f};
        info->LevelButtons.push_back(
            menu_kit::Button(levels, "Level" + std::to_string(i + 1), Box::Centre(at, {110, 42}),
                             "Lv " + std::to_string(i + 1), menu_kit::Look::Button, 20));
    }
    // This is the buttons' parent, so the whole row of levels can be switched through one
    // reference.
    info->WarpBtnLev = levels;
    engine::SceneObject* rows =
        menu_kit::Node(stats, "Rows", Box::Span({0, 0}, {1, 1}, {0, 0}, {0, -60}));
    auto* list = rows->AddComponent<engine::ui::VerticalLayoutGroup>();
    list->SetSpacing(3);
    // Width and height are both controlled, but only width is stretched: rows fill the list's
    // width and keep their preferred height of 36. With the spacing of 3, ten rows take 10 x 36 +
    // 9 x 3 = 387.
    list->SetControlChildSize(true, true);
    list->SetChildForceExpand(true, false);
    info->warpAbility = rows;
    // The template is a child of the stats node, not of the rows node, so it stays outside the
    // list that the layout group arranges.
    info->ItemAbilty = StatRowTemplate(stats);
    info->NoDataTxt = menu_kit::Label(stats, "NoData", Box::Centre({0, 0}, {440, 40}), "", 22,
                                      palette::TextDim());
    info->NoDataTxt->Owner()->SetActive(false);
    cover->SetActive(false);
    return cover;
}

}  // namespace

void RegisterHangarComponents(engine::ComponentRegistry& registry) {
    // The registered strings repeat the class names exactly, including the lower-case start of
    // warpPopupManager, so a renamed class needs its string considered too.
    registry.Register<warpPopupManager>("warpPopupManager");
    registry.Register<TowerPopupManager>("TowerPopupManager");
    registry.Register<PopupAbilityTower>("PopupAbilityTower");
    registry.Register<TowerInfoAbility>("TowerInfoAbility");
    registry.Register<SpaceShipSceneManager>("SpaceShipSceneManager");
    registry.Register<BgUseSpaceship>("BgUseSpaceship");
    registry.Register<MyTowerListItem>("MyTowerListItem");
    registry.Register<PopupRankUp>("PopupRankUp");
    registry.Register<SpaceshipAbilityItem>("SpaceshipAbilityItem");
    registry.Register<AbilityUpPopup>("AbilityUpPopup");
    registry.Register<TowerUpgradeControl>("TowerUpgradeControl");
    registry.Register<MyTowerUpgradeItem>("MyTowerUpgradeItem");
    registry.Register<MyUsedItem>("MyUsedItem");
    RegisterDivaComponents(registry);
}

void AddHangarToMenuScene(MenuSceneObjects& scene) {
    // The host collects its children when it is created: every popup goes under it first.
    engine::SceneObject* ability = hangar_scene::BuildAbilityPopup(scene.popupHost);
    engine::SceneObject* rankUp = hangar_scene::BuildRankUpPopup(scene.popupHost);
    engine::SceneObject* info = BuildTowerInfoPopup(scene.popupHost);
    auto* host = scene.popupHost->AddComponent<warpPopupManager>();
    // Only the info and ability popups are stored on the host here; the rank-up popup is passed to
    // the tower screen and the hangar panel instead.
    host->popupTowerInfo = info;
    host->popupAbilityUp = ability;

    // The tower screen comes before the hangar panel because the panel is given the screen's
    // object. Nav and home point at this same screen, so there is one instance behind all three.
    TowerUpgradeControl* towers = hangar_scene::BuildTowerScreen(scene, rankUp);
    scene.nav->PopupUpgrade = towers->Owner();
    scene.home->_towerUpgradeControl = towers;
    hangar_scene::BuildHangarPanel(scene, rankUp, towers->Owner());

    AddDivasToMenuScene(scene);
}

void RegisterMenuScene(engine::World& world) {
    InstallMenuRoutes();
    world.RegisterScene(kMenuSceneName, [](engine::World& w) {
        MenuSceneObjects scene = BuildMenuScene(w);
        AddHangarToMenuScene(scene);
        // Opening comes last, once the popups, the tower screen and the references between them
        // are in place.
        OpenMenuScene(scene);
    });
}
