// The hangar panel: the unit lists with their tabs and action frames, the equipped fleet, and
// the detail panel with its level button and ability buttons.

#include <array>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "hangar/bg_use_spaceship.h"
#include "hangar/hangar_scene_parts.h"
#include "hangar/space_ship_scene_manager.h"
#include "hangar/spaceship_ability_item.h"
#include "menu/menu_kit.h"

using menu_kit::Box;
namespace palette = menu_kit::palette;

namespace hangar_scene {

namespace {

// Builds the hangar panel as three columns side by side: the unit lists, the equipped fleet and
// the details of the selected unit. BuildHangarPanel first adds the SpaceShipSceneManager to the
// panel, then passes it to the three builders, which store their widgets in its fields; that
// component is the state they share. The row and ability button templates go under the scene's
// templates object, apart from the visible panel. What is shown at the start, the ship tab with
// its list, is set by hand in several places that have to agree.
const glm::vec2 kRowSize{176.0f, 200.0f};
constexpr float kRowPicture = 110.0f;
const glm::vec2 kAbilitySize{92.0f, 128.0f};

struct TabLook {
    const char* name;
    const char* icon;
};
// The position in this table is the tab number used throughout the panel: 0 for ships, 1 for
// drones, 2 for pilots. The list names, the CurrentTabBg values and the switch in BuildLists
// follow the same order.
constexpr std::array<TabLook, 3> kTabs = {{
    {"Ships", "ship_0"},
    {"Drones", "drone_0"},
    {"Pilots", "pilot_0"},
}};

// A tab button: its face, then the icon (child 0) and the label (child 1) the hangar colours.
engine::ui::Button* TabButton(engine::SceneObject* parent, int index, float x) {
    // `x` is the tab's centre measured from the left edge of the units panel. With a width of 184,
    // the centres 104, 300 and 496 give tabs at 12 to 196, 208 to 392 and 404 to 588, with gaps of
    // 12.
    engine::ui::Button* tab =
        menu_kit::Button(parent, std::string(kTabs[index].name) + "Tab",
                         Box::At(kTopLeft, {x, -38}, {184, 54}, kCentre), "", palette::kButton);
    // The icon has to be added before the label, and anything else after both, because the tabs
    // are coloured through Child(0) and Child(1). The notification dot is added later for that
    // reason too.
    menu_kit::Picture(tab->Owner(), "Icon", Box::At({0, 0.5f}, {30, 0}, {36, 36}),
                      engine::Color(1.0f), kTabs[index].icon);
    // The label stretches with the button, from 52 at the left to 8 before the right edge. The
    // icon ends at 30 + 18 = 48, so the text starts 4 after it.
    menu_kit::Label(tab->Owner(), "Label", Box::Span({0, 0}, {1, 1}, {52, 0}, {-8, 0}),
                    kTabs[index].name, 22, palette::kText, engine::TextAlign::Left);
    return tab;
}

void BuildLists(engine::SceneObject* panel, SpaceShipSceneManager& hangar,
                engine::SceneObject* templates) {
    engine::SceneObject* units =
        menu_kit::Panel(panel, "Units", Box::At(kTopLeft, {16, -12}, {600, 588}, kTopLeft));
    constexpr std::array<float, 3> kTabX = {104.0f, 300.0f, 496.0f};
    std::array<engine::ui::Button*, 3> tabs{};
    for (int i = 0; i < 3; ++i) {
        tabs[static_cast<size_t>(i)] = TabButton(units, i, kTabX[static_cast<size_t>(i)]);
        // Selectpos and ListTabNoti are filled in tab order, so the tab number indexes both.
        hangar.Selectpos.emplace_back(tabs[static_cast<size_t>(i)]->Owner());
        hangar.ListTabNoti.emplace_back(menu_kit::Dot(tabs[static_cast<size_t>(i)]->Owner()));
    }
    hangar.TabSpaceShipBtn = tabs[0];
    hangar.TabDroneBtn = tabs[1];
    hangar.TabPilotBtn = tabs[2];
    // The marker starts under tab 0. The tabs end 65 below the panel's top and the marker covers
    // 69 to 75, just above the lists, which start at 82.
    hangar.SelectArrow =
        menu_kit::Picture(units, "TabArrow", Box::At(kTopLeft, {kTabX[0], -72}, {150, 6}),
                          palette::kCyan, "white")
            ->Owner();
    // The ship tab is the one shown first.
    auto paint = [](engine::ui::Button* tab, const engine::Color& face,
                    const engine::Color& content) {
        // Nothing is checked here: the tab must have an Image, and its first two children must
        // have a Graphic. Asking for Graphic lets one loop colour both the icon and the text.
        tab->Owner()->GetComponent<engine::ui::Image>()->SetColor(face);
        for (size_t c = 0; c < 2; ++c)
            tab->Owner()->Child(c)->GetComponent<engine::ui::Graphic>()->SetColor(content);
    };
    // Colours are written as 0 to 255 values divided down to the 0 to 1 range. The chosen tab has
    // a blue face with white content; the others have a dark face with that same blue as content,
    // at about 0.39 opacity (100 / 255).
    paint(tabs[0], {47 / 255.0f, 156 / 255.0f, 186 / 255.0f, 1.0f}, engine::Color(1.0f));
    for (size_t i = 1; i < 3; ++i)
        paint(tabs[i], {36 / 255.0f, 61 / 255.0f, 89 / 255.0f, 1.0f},
              {47 / 255.0f, 156 / 255.0f, 186 / 255.0f, 100 / 255.0f});

    // One row template serves the three lists. Its size is also given to ActionFrame below, since
    // the frame is laid over a row and has to match it.
    hangar.RowTemplate = UnitRowTemplate(templates, "HangarRow", kRowSize, kRowPicture);
    // The three lists fill this same box, 82 below the panel's top and 8 above its bottom, which
    // leaves 588 - 90 = 498 of height. Since they lie on top of each other, one at a time may be
    // active.
    const Box listBox = Box::Span({0, 0}, {1, 1}, {0, 8}, {0, -82});
    const std::array<const char*, 3> names = {"ShipList", "DroneList", "PilotList"};
    for (int tab = 0; tab < 3; ++tab) {
        const ScrollList list = VerticalList(units, names[static_cast<size_t>(tab)], listBox);
        // The frame is a child of the viewport, not of the content, so it is clipped like the rows
        // without being counted among them.
        FrameButtons frame = ActionFrame(list.viewport, "ActionFrame", kRowSize);
        auto* use = frame.frame->AddComponent<BgUseSpaceship>();
        // The frame's component gets a way back to the manager and its own tab number, so that it
        // can tell which list it serves.
        use->Parrent = &hangar;
        use->CurrentTabBg = tab;
        use->BtnUse = frame.use;
        use->BtnLock = frame.lock;
        use->BtnUnquip = frame.unequip;
        use->BtnBuy = frame.buy;
        use->Btninfo = frame.info;
        use->LockTxt = frame.lockText;
        use->PriceTxt = frame.price;
        auto* view = list.list->GetComponent<engine::ui::ScrollView>();
        // Each tab has its own content, scroll view and action frame, kept in separate fields. A
        // fourth tab would fall into the default case and overwrite the pilot fields, so it would
        // need a case of its own as well as new entries in the arrays.
        switch (tab) {
            case 0:
                hangar.WarpContentSpacehip = list.content;
                hangar.ScrollRectSpacehip = view;
                hangar.SelectObjectSpaceShip = use;
                break;
            case 1:
                hangar.WarpContentDrone = list.content;
                hangar.ScrollRectDrone = view;
                hangar.SelectObjectDrone = use;
                break;
            default:
                hangar.WarpContentPilot = list.content;
                hangar.ScrollRectPilot = view;
                hangar.SelectObjectPilot = use;
                break;
        }
        // Has to agree with the tab painted as chosen and with the marker's starting place above.
        list.list->SetActive(tab == 0);
    }
}

// A small card of the fleet: the equipped drone or pilot with its rank, a button to its tab.
engine::ui::Button* FleetCard(engine::SceneObject* fleet, const char* name, float x,
                              engine::Ref<engine::ui::Image>& picture,
                              engine::Ref<engine::ui::Text>& rank) {
    engine::SceneObject* card = menu_kit::Panel(
        fleet, name, Box::At({0.5f, 1.0f}, {x, -400}, {132, 160}), palette::kPanelRaised);
    // The button sits on the card itself, so the whole card is the click area.
    auto* button = card->AddComponent<engine::ui::Button>();
    menu_kit::Label(card, "Title", Box::At({0.5f, 1}, {0, -16}, {120, 24}), name, 18,
                    palette::kTextDim);
    // The square and the "None" text are the empty state. The picture is created after them at the
    // same centre, 80 wide over 76, so once activated it draws over them and they need no hiding.
    menu_kit::Picture(card, "Empty", Box::At({0.5f, 1}, {0, -72}, {76, 76}),
                      {0.2f, 0.25f, 0.4f, 0.6f}, "square");
    menu_kit::Label(card, "EmptyText", Box::At({0.5f, 1}, {0, -72}, {76, 24}), "None", 16,
                    palette::kTextDim);
    picture = menu_kit::Picture(card, "Picture", Box::At({0.5f, 1}, {0, -72}, {80, 80}),
                                engine::Color(1.0f));
    picture->Owner()->SetActive(false);
    menu_kit::Label(card, "RankLabel", Box::At({0.5f, 0}, {-24, 22}, {70, 26}), "Rank", 17,
                    palette::kTextDim, engine::TextAlign::Right);
    // The caption is aligned right and ends at 11, the value is aligned left and starts at 16, so
    // the pair reads as one line whatever the rank is.
    rank = menu_kit::Label(card, "Rank", Box::At({0.5f, 0}, {34, 22}, {36, 26}), "-", 20,
                           palette::kGold, engine::TextAlign::Left);
    return button;
}

void BuildFleet(engine::SceneObject* panel, SpaceShipSceneManager& hangar,
                engine::SceneObject* towerScreen) {
    engine::SceneObject* fleet =
        menu_kit::Panel(panel, "Fleet", Box::At(kTopLeft, {628, -12}, {300, 588}, kTopLeft));
    menu_kit::Label(fleet, "Title", Box::At({0.5f, 1}, {0, -28}, {260, 32}), "Your Fleet", 24,
                    palette::kText);
    menu_kit::Picture(fleet, "Glow", Box::At({0.5f, 1}, {0, -160}, {300, 260}),
                      {0.3f, 0.6f, 1.0f, 0.22f}, "glow");
    engine::ui::Image* ship =
        menu_kit::Picture(fleet, "Ship", Box::At({0.5f, 1}, {0, -160}, {196, 196}),
                          engine::Color(1.0f), "white", true);
    hangar.CurrentSpaceShipUse = ship;
    hangar.CurrentSpaceShipBtn = ship->Owner()->AddComponent<engine::ui::Button>();
    // The vector is passed so that Stars also makes the dark slots. The list itself is dropped
    // when the function ends; the slots stay in the scene as a fixed background, and the manager
    // keeps the lit stars.
    std::vector<engine::SceneObject*> slots;
    for (engine::SceneObject* star : Stars(fleet, "Stars", {0.5f, 1.0f}, {0, -280}, 8, 24, &slots))
        hangar.ListCurrentStarRank.emplace_back(star);
    engine::Ref<engine::ui::Image> drone;
    engine::Ref<engine::ui::Text> droneRank;
    // FleetCard fills the two references as output and returns the button. Cards 132 wide at -72
    // and 72 leave a gap of 12 between them.
    hangar.CurrentDroneBtn = FleetCard(fleet, "Drone", -72, drone, droneRank);
    hangar.CurrentImageDroneUse = drone;
    hangar.DroneRankTxt = droneRank;
    engine::Ref<engine::ui::Image> pilot;
    engine::Ref<engine::ui::Text> pilotRank;
    hangar.CurrentPilotBtn = FleetCard(fleet, "Pilot", 72, pilot, pilotRank);
    hangar.CurrentImagePiloteUse = pilot;
    hangar.PilotRankTxt = pilotRank;
    engine::ui::Button* towers = menu_kit::Button(
        fleet, "Towers", Box::At({0.5f, 0}, {0, 42}, {252, 56}), "", palette::kButton);
    menu_kit::Picture(towers->Owner(), "Icon", Box::At({0, 0.5f}, {34, 0}, {38, 38}),
                      engine::Color(1.0f), "tower_blaster");
    menu_kit::Label(towers->Owner(), "Text", Box::Span({0, 0}, {1, 1}, {60, 0}, {-10, 0}),
                    "Towers & Line-up", 20, palette::kText, engine::TextAlign::Left);
    // The listener runs long after this function has returned, so it captures its own Ref instead
    // of the raw pointer and checks it at each click; if the screen is gone, the click does
    // nothing.
    engine::Ref<engine::SceneObject> screen(towerScreen);
    towers->Clicked().AddListener([screen] {
        if (engine::SceneObject* s = screen.Get()) s->SetActive(true);
    });
}

engine::SceneObject* AbilityTemplate(engine::SceneObject* templates) {
    engine::SceneObject* root =
        menu_kit::Node(templates, "AbilityButton", Box::Centre({0, 0}, kAbilitySize));
    // The layout group that lines up the abilities takes the tile's size from here.
    auto* element = root->AddComponent<engine::ui::LayoutElement>();
    element->preferredWidth = kAbilitySize.x;
    element->preferredHeight = kAbilitySize.y;
    auto* item = root->AddComponent<SpaceshipAbilityItem>();
    // The looks recolour a rounded, edged tile; they name no sprite, so the tile keeps its shape.
    item->NomalSprite = {"", {0.12f, 0.2f, 0.36f, 1.0f}};
    item->LockSprite = {"", {0.16f, 0.16f, 0.2f, 1.0f}};
    // The tile covers 2 to 90 from the top of the 128 high root, and the name below starts at 92,
    // so a taller name or a larger tile would make them overlap.
    engine::ui::Image* frame = menu_kit::Picture(
        root, "Frame", Box::At({0.5f, 1}, {0, -46}, {88, 88}), item->NomalSprite.color, "", true);
    frame->SetCornerRadius(10.0f);
    frame->SetBorderWidth(1.0f);
    frame->SetBorderColor(palette::kBorder);
    item->FrameBg = frame;
    // The button is on the tile and not on the root, so the name underneath is not part of its
    // face.
    item->Btn = frame->Owner()->AddComponent<engine::ui::Button>();
    item->ImageAbility = menu_kit::Picture(frame->Owner(), "Icon", Box::Centre({0, 0}, {52, 52}),
                                           engine::Color(1.0f));
    engine::ui::Image* lock =
        menu_kit::Picture(frame->Owner(), "Lock", Box::At({1, 1}, {-14, -14}, {24, 24}),
                          engine::Color(1.0f), "icon_lock");
    // The lock and the level text start hidden. They sit in different corners, top right and
    // bottom right, so they do not cover each other if both are shown.
    lock->Owner()->SetActive(false);
    item->LockIcon = lock->Owner();
    item->LevelAbility =
        menu_kit::Label(frame->Owner(), "Level", Box::At({1, 0}, {-26, 12}, {50, 20}), "Lv:0", 15,
                        palette::kCyan, engine::TextAlign::Right);
    item->LevelAbility->Owner()->SetActive(false);
    item->A_Name =
        menu_kit::Label(root, "Name", Box::At({0.5f, 0}, {0, 18}, {96, 36}), "", 14, palette::kText,
                        engine::TextAlign::Center, engine::TextVerticalAlign::Top);
    root->SetActive(false);
    return root;
}

void BuildDetail(engine::SceneObject* panel, SpaceShipSceneManager& hangar,
                 engine::SceneObject* templates) {
    engine::SceneObject* detail =
        menu_kit::Panel(panel, "Detail", Box::At(kTopLeft, {940, -12}, {410, 588}, kTopLeft));
    hangar.MainSpaceshipName = menu_kit::Label(
        detail, "Name", Box::At({0.5f, 1}, {0, -30}, {380, 38}), "", 28, palette::kText);
    hangar.CurrentSelectImage = menu_kit::Picture(
        detail, "Picture", Box::At({0.5f, 1}, {0, -124}, {132, 132}), engine::Color(1.0f));
    hangar.CurrenrRankTxt = menu_kit::Label(
        detail, "Rank", Box::At({0.5f, 1}, {0, -208}, {300, 28}), "Rank 0", 22, palette::kGold);
    menu_kit::Label(detail, "LevelLabel", Box::At(kTopLeft, {30, -240}, {120, 24}, {0, 0.5f}),
                    "Level", 18, palette::kTextDim, engine::TextAlign::Left);
    hangar.CurrenrRankexp =
        menu_kit::Label(detail, "Level", Box::At({1, 1}, {-30, -240}, {120, 24}, {1, 0.5f}), "0/4",
                        18, palette::kText, engine::TextAlign::Right);
    menu_kit::Picture(detail, "LevelTrack", Box::At({0.5f, 1}, {0, -262}, {350, 14}),
                      {0.1f, 0.13f, 0.25f, 1.0f}, "white");
    // The bar has the same box as the track and is drawn after it, so the track shows wherever the
    // bar is not filled. At a fill of 0.25, a quarter of the bar is visible; it starts at 0 to
    // match the "0/4" text.
    engine::ui::Image* bar = menu_kit::Picture(
        detail, "LevelBar", Box::At({0.5f, 1}, {0, -262}, {350, 14}), palette::kCyan, "white");
    bar->SetType(engine::ui::ImageType::Filled);
    bar->SetFillAmount(0.0f);
    hangar.CurrentExpSlider = bar;
    hangar.DpsTxt = menu_kit::Label(detail, "Stat", Box::At({0.5f, 1}, {0, -302}, {380, 48}), "",
                                    20, palette::kText);
    menu_kit::Label(detail, "AbilitiesLabel", Box::At(kTopLeft, {20, -334}, {200, 22}, {0, 0.5f}),
                    "Abilities", 17, palette::kTextDim, engine::TextAlign::Left);
    // Four abilities fit exactly: 4 * 92 + 3 * 8 = 392, the row's width. A fifth would need 492,
    // more than the 410 of the whole detail panel.
    engine::SceneObject* abilities =
        menu_kit::Node(detail, "Abilities", Box::At({0.5f, 1}, {0, -406}, {392, kAbilitySize.y}));
    auto* row = abilities->AddComponent<engine::ui::HorizontalLayoutGroup>();
    row->SetSpacing(8);
    row->SetAlignment(engine::ui::ChildAlignment::MiddleCenter);
    hangar.WarpCurrentAbility = abilities;
    hangar.AbilityItemTemplate = AbilityTemplate(templates);

    menu_kit::Picture(detail, "FragmentIcon", Box::At({0.5f, 0}, {-70, 104}, {28, 28}),
                      engine::Color(1.0f), "icon_fragment");
    hangar.TxtFragment =
        menu_kit::Label(detail, "Fragments", Box::At({0.5f, 0}, {-50, 104}, {200, 28}, {0, 0.5f}),
                        "", 20, palette::kText, engine::TextAlign::Left);

    hangar.NomalBtnSprite = {"", kLevelFace};
    hangar.LockBtnSprite = {"", kLockedFace};
    hangar.RankUpBtnSprite = {"", kRankUpFace};
    // The button begins in its level-up state: green face, coin node shown, lock and rank-up node
    // hidden. The three looks above are the faces for the normal, locked and rank-up states.
    engine::ui::Button* upgrade =
        menu_kit::Button(detail, "LevelUp", Box::At({0.5f, 0}, {0, 50}, {320, 64}), "", kLevelFace);
    hangar.CurentUpgradeBtn = upgrade;
    engine::SceneObject* face = upgrade->Owner();
    engine::SceneObject* coin = menu_kit::Node(face, "Coin", Box::Fill());
    menu_kit::Label(coin, "Caption", Box::At({0, 0.5f}, {16, 0}, {130, 40}, {0, 0.5f}), "LEVEL UP",
                    20, palette::kText, engine::TextAlign::Left);
    menu_kit::Picture(coin, "Icon", Box::At({0.5f, 0.5f}, {6, 0}, {32, 32}), engine::Color(1.0f),
                      "res_coins");
    hangar.CoinObj = coin;
    // The lock takes exactly the coin icon's place, so the two must not be shown together. It
    // hangs on the button face, because as a child of the coin node it would vanish with it.
    hangar.LockIcon = menu_kit::Picture(face, "Lock", Box::At({0.5f, 0.5f}, {6, 0}, {32, 32}),
                                        engine::Color(1.0f), "icon_lock")
                          ->Owner();
    hangar.LockIcon->SetActive(false);
    // The price is also a child of the face and stays when the coin node is hidden. Its box, 30 to
    // 150, crosses that of the rank-up text, -76 to 104, so showing both would print one over the
    // other.
    hangar.CurentPriceTxt =
        menu_kit::Label(face, "Price", Box::At({0.5f, 0.5f}, {30, 0}, {120, 40}, {0, 0.5f}), "0",
                        26, palette::kGold, engine::TextAlign::Left);
    engine::SceneObject* rankUp = menu_kit::Node(face, "RankUp", Box::Fill());
    // The arrow sprite points right, as the rank-up dialog uses it; a quarter turn about z makes
    // it point up. angleAxis expects radians.
    menu_kit::Picture(rankUp, "Arrow", Box::At({0.5f, 0.5f}, {-80, 0}, {36, 36}),
                      engine::Color(1.0f), "arrow")
        ->Owner()
        ->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    menu_kit::Label(rankUp, "Text", Box::Centre({14, 0}, {180, 40}), "RANK UP", 26, palette::kText);
    rankUp->SetActive(false);
    hangar.RankUpObj = rankUp;
}

}  // namespace

SpaceShipSceneManager* BuildHangarPanel(MenuSceneObjects& scene, engine::SceneObject* rankUp,
                                        engine::SceneObject* towerScreen) {
    engine::SceneObject* panel = scene.tabPanels[static_cast<size_t>(MenuTab::Hangar)];
    // The tab's placeholder title gives way to the screen.
    if (engine::SceneObject* title = panel->FindChild("Title")) title->SetActive(false);
    // The manager has to exist before the builders run, as they write into it and the action
    // frames keep its address.
    auto* hangar = panel->AddComponent<SpaceShipSceneManager>();
    hangar->MyPopupRankUp = rankUp;
    BuildLists(panel, *hangar, scene.templates);
    BuildFleet(panel, *hangar, towerScreen);
    BuildDetail(panel, *hangar, scene.templates);
    return hangar;
}

}  // namespace hangar_scene
