// The tower screen: the tower list with its action frame, the selected tower's panel with its
// ability rows, and the six-slot line-up.

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "hangar/hangar_scene_parts.h"
#include "hangar/my_tower_upgrade_item.h"
#include "hangar/my_used_item.h"
#include "hangar/tower_upgrade_control.h"
#include "menu/menu_kit.h"

using menu_kit::Box;
namespace palette = menu_kit::palette;

namespace hangar_scene {

namespace {

// Builds the tower screen: the tower list above the line-up on the left, and the selected tower
// with its abilities on the right. BuildTowerScreen creates the full-size screen object with its
// TowerUpgradeControl, then the three panel builders store their widgets and templates in that
// control's fields. The list rows, line-up slots and ability rows are not created here; this code
// makes one inactive template for each and the container they belong in. The screen itself is left
// inactive when building ends.
const glm::vec2 kRowSize{176.0f, 170.0f};
constexpr float kRowPicture = 92.0f;
const glm::vec2 kAbilityRowSize{388.0f, 72.0f};
const glm::vec2 kSlotSize{84.0f, 84.0f};
constexpr float kSlotRadius = 8.0f;

void BuildTowerList(engine::SceneObject* screen, TowerUpgradeControl& control,
                    engine::SceneObject* templates) {
    // The panels line up by these numbers: the list runs from 68 to 452 below the screen's top,
    // the line-up from 464 to 600, and the tower panel on the right from 12 to 600, so the bottom
    // edges agree.
    engine::SceneObject* panel =
        menu_kit::Panel(screen, "TowerList", Box::At(kTopLeft, {16, -68}, {600, 384}, kTopLeft));
    control.RowTemplate = UnitRowTemplate(templates, "TowerRow", kRowSize, kRowPicture);
    const ScrollList list = VerticalList(panel, "List", Box::Fill(2));
    control.WarpListTower = list.content;
    control.ListTowerScrollRect = list.list->GetComponent<engine::ui::ScrollView>();
    // The frame must be given the same size as the row template, since it is laid over a row. In
    // this screen its object and buttons go straight to the control, with no component on the
    // frame itself.
    const FrameButtons frame = ActionFrame(list.viewport, "ActionFrame", kRowSize);
    control.WarpBtnUse = frame.frame;
    control.BtnUse = frame.use;
    control.BtnUnquip = frame.unequip;
    control.BtnBuy = frame.buy;
    control.BtnInfo = frame.info;
    control.BtnLock = frame.lock;
    control.PriceTxt = frame.price;
}

engine::SceneObject* SlotTemplate(engine::SceneObject* templates) {
    engine::SceneObject* root =
        menu_kit::Node(templates, "LineUpSlot", Box::Centre({0, 0}, kSlotSize));
    // Gives the layout group in BuildLineUp the size to reserve for a slot.
    auto* element = root->AddComponent<engine::ui::LayoutElement>();
    element->preferredWidth = kSlotSize.x;
    element->preferredHeight = kSlotSize.y;
    auto* slot = root->AddComponent<MyUsedItem>();
    // Created before the face, so the face draws over it and the part outside the slot's edge
    // stays visible. It uses the same corner radius to follow the face's outline.
    slot->ObjectSelect = SelectionRing(root, kSlotRadius);
    engine::ui::Image* face =
        menu_kit::Picture(root, "Face", Box::Fill(), palette::kPanelRaised, "", true);
    face->SetCornerRadius(kSlotRadius);
    face->SetBorderWidth(1.0f);
    face->SetBorderColor(palette::kBorder);
    slot->Btn = face->Owner()->AddComponent<engine::ui::Button>();
    // The plate lies 3 inside the face, so its radius is smaller by the same 3 (8 - 3 = 5) to keep
    // the two curves parallel.
    menu_kit::Rounded(face->Owner(), "Plate", Box::Fill(3.0f), {0.25f, 0.35f, 0.6f, 0.35f},
                      kSlotRadius - 3.0f);
    slot->TowerImage =
        menu_kit::Picture(face->Owner(), "Tower", Box::Fill(8.0f), engine::Color(1.0f));
    // The lock is centred over the tower picture and the upgrade mark sits in the top right
    // corner. Both are made after the picture so they draw on top of it, and both start hidden.
    slot->lockIcon = menu_kit::Picture(face->Owner(), "Lock", Box::Centre({0, 0}, {34, 34}),
                                       palette::kTextDim, "icon_lock")
                         ->Owner();
    slot->lockIcon->SetActive(false);
    slot->UpgradeReadyObj =
        menu_kit::Picture(face->Owner(), "UpgradeReady", Box::At({1, 1}, {-12, -12}, {18, 18}),
                          palette::kGreen, "arrow")
            ->Owner();
    slot->UpgradeReadyObj->SetActive(false);
    root->SetActive(false);
    return root;
}

void BuildLineUp(engine::SceneObject* screen, TowerUpgradeControl& control,
                 engine::SceneObject* templates) {
    engine::SceneObject* panel =
        menu_kit::Panel(screen, "LineUp", Box::At(kTopLeft, {16, -464}, {600, 136}, kTopLeft));
    menu_kit::Label(panel, "Title", Box::At(kTopLeft, {18, -18}, {300, 26}, {0, 0.5f}),
                    "Battle Line-up", 19, palette::kTextDim, engine::TextAlign::Left);
    control.TotalUsedTxt =
        menu_kit::Label(panel, "Count", Box::At({1, 1}, {-18, -18}, {100, 26}, {1, 0.5f}), "0/6",
                        20, palette::kText, engine::TextAlign::Right);
    // Room for the six slots the counter speaks of: 6 * 84 + 5 * 12 = 564 of the 580 available. A
    // seventh would need 660, so more slots mean a smaller size or spacing.
    engine::SceneObject* slots =
        menu_kit::Node(panel, "Slots", Box::At({0.5f, 1}, {0, -80}, {580, 90}));
    auto* row = slots->AddComponent<engine::ui::HorizontalLayoutGroup>();
    row->SetSpacing(12);
    row->SetAlignment(engine::ui::ChildAlignment::MiddleCenter);
    control.WarpListUsedTower = slots;
    control.UsedSlotTemplate = SlotTemplate(templates);
}

engine::SceneObject* AbilityRowTemplate(engine::SceneObject* templates) {
    engine::SceneObject* root = menu_kit::Panel(
        templates, "TowerAbilityRow", Box::Centre({0, 0}, kAbilityRowSize), palette::kPanelRaised);
    // The column of abilities reads the row's size from here; the height also sets the spacing in
    // BuildTowerPanel.
    auto* element = root->AddComponent<engine::ui::LayoutElement>();
    element->preferredWidth = kAbilityRowSize.x;
    element->preferredHeight = kAbilityRowSize.y;
    auto* item = root->AddComponent<MyTowerUpgradeItem>();
    item->AbilityImage =
        menu_kit::Picture(root, "Icon", Box::At({0, 0.5f}, {38, 0}, {52, 52}), engine::Color(1.0f));
    // The row is divided by fixed numbers: icon 12 to 64, name 72 to 208, value 208 to 264, button
    // 268 to 380 of 388. Widening one of them means moving its neighbours.
    item->NameTxt =
        menu_kit::Label(root, "Name", Box::At(kTopLeft, {72, -22}, {136, 26}, {0, 0.5f}), "", 17,
                        palette::kText, engine::TextAlign::Left);
    item->LevelTxt = menu_kit::Label(root, "Level", Box::At({0, 0}, {72, 20}, {170, 24}, {0, 0.5f}),
                                     "0/0", 16, palette::kTextDim, engine::TextAlign::Left);
    item->CurrentValueTxt =
        menu_kit::Label(root, "Value", Box::At(kTopLeft, {208, -22}, {56, 26}, {0, 0.5f}), "", 18,
                        palette::kGold, engine::TextAlign::Right);
    // Shares the left edge, width and right alignment of the current value above it, so the two
    // numbers end at the same x.
    item->AddValueTxt =
        menu_kit::Label(root, "Step", Box::At({0, 0}, {208, 20}, {56, 24}, {0, 0.5f}), "", 16,
                        palette::kGreen, engine::TextAlign::Right);
    item->ActiveBtnSprite = {"", kLevelFace};
    item->LockBtnSprite = {"", kLockedFace};
    item->BtnUp =
        menu_kit::Button(root, "Upgrade", Box::At({1, 0.5f}, {-64, 0}, {112, 52}), "", kLevelFace);
    engine::SceneObject* face = item->BtnUp->Owner();
    // The coin and the lock have the same centre and take turns; the lock starts hidden. The price
    // text starts at 32, just after the coin's edge at 30, and does not move when they swap.
    item->GoldIcon = menu_kit::Picture(face, "Coin", Box::At({0, 0.5f}, {18, 0}, {24, 24}),
                                       engine::Color(1.0f), "res_coins")
                         ->Owner();
    item->LockIcon = menu_kit::Picture(face, "Lock", Box::At({0, 0.5f}, {18, 0}, {22, 22}),
                                       engine::Color(1.0f), "icon_lock")
                         ->Owner();
    item->LockIcon->SetActive(false);
    item->GoldTxt = menu_kit::Label(face, "Price", Box::Span({0, 0}, {1, 1}, {32, 0}, {-6, 0}), "",
                                    18, palette::kText);
    // Covers the whole row and is created last, so it draws over everything in it. Besides being
    // inactive its colour has zero alpha, so activating it is not enough: the alpha has to be
    // raised for the flash to be seen.
    engine::ui::Image* flash =
        menu_kit::Picture(root, "LevelUpFx", Box::Fill(), {0.6f, 1.0f, 0.7f, 0.0f}, "white");
    flash->Owner()->SetActive(false);
    item->ParFxUp = flash->Owner();
    root->SetActive(false);
    return root;
}

void BuildTowerPanel(engine::SceneObject* screen, TowerUpgradeControl& control,
                     engine::SceneObject* templates) {
    engine::SceneObject* panel =
        menu_kit::Panel(screen, "Tower", Box::At(kTopLeft, {632, -12}, {718, 588}, kTopLeft));
    // The tower itself, on the left.
    constexpr float kLeft = 152.0f;
    // kLeft is the centre line of the left half, and most of the boxes there are placed from it.
    // The 260 wide level bar runs from 152 - 130 = 22 to 282, the same numbers used as edges for
    // the "Level" caption and its value; those two are fixed and do not follow kLeft.
    control.MainTowerName = menu_kit::Label(
        panel, "Name", Box::At(kTopLeft, {kLeft, -32}, {290, 36}), "", 26, palette::kText);
    menu_kit::Picture(panel, "Glow", Box::At(kTopLeft, {kLeft, -128}, {220, 190}),
                      {0.3f, 0.6f, 1.0f, 0.2f}, "glow");
    control.MainTowerImage = menu_kit::Picture(
        panel, "Picture", Box::At(kTopLeft, {kLeft, -128}, {128, 128}), engine::Color(1.0f));
    // The caption ends 4 before the centre line and the number starts 4 after it, so the pair
    // keeps its place for any rank.
    menu_kit::Label(panel, "RankLabel", Box::At(kTopLeft, {kLeft - 4, -214}, {90, 28}, {1, 0.5f}),
                    "Rank", 20, palette::kTextDim, engine::TextAlign::Right);
    control.RankLevel =
        menu_kit::Label(panel, "Rank", Box::At(kTopLeft, {kLeft + 4, -214}, {40, 28}, {0, 0.5f}),
                        "0", 24, palette::kGold, engine::TextAlign::Left);
    std::vector<engine::SceneObject*> dark;
    // Unlike the fleet panel, both sets are kept. They are in the same order, so entry i of one
    // list and entry i of the other belong to the same star position.
    for (engine::SceneObject* star : Stars(panel, "Stars", kTopLeft, {kLeft, -246}, 8, 26, &dark)) {
        control.ListStarActive.emplace_back(star);
    }
    for (engine::SceneObject* slot : dark) control.ListStarBlack.emplace_back(slot);
    menu_kit::Label(panel, "LevelLabel", Box::At(kTopLeft, {22, -282}, {120, 24}, {0, 0.5f}),
                    "Level", 18, palette::kTextDim, engine::TextAlign::Left);
    control.RankExpTxt =
        menu_kit::Label(panel, "Level", Box::At(kTopLeft, {282, -282}, {120, 24}, {1, 0.5f}), "0/4",
                        18, palette::kText, engine::TextAlign::Right);
    menu_kit::Picture(panel, "LevelTrack", Box::At(kTopLeft, {kLeft, -304}, {260, 14}),
                      {0.1f, 0.13f, 0.25f, 1.0f}, "white");
    engine::ui::Image* bar = menu_kit::Picture(
        panel, "LevelBar", Box::At(kTopLeft, {kLeft, -304}, {260, 14}), palette::kCyan, "white");
    // With type Filled, the visible part follows the fill amount, and the track underneath shows
    // through the rest.
    bar->SetType(engine::ui::ImageType::Filled);
    bar->SetFillAmount(0.0f);
    control.RankExpSlider = bar;
    menu_kit::Picture(panel, "FragmentIcon", Box::At(kTopLeft, {kLeft - 76, -344}, {28, 28}),
                      engine::Color(1.0f), "res_profragmenttower");
    control.RankFlagmentTxt = menu_kit::Label(
        panel, "Fragments", Box::At(kTopLeft, {kLeft - 56, -344}, {200, 28}, {0, 0.5f}), "", 20,
        palette::kText, engine::TextAlign::Left);

    control.NomalSpriteBtn = {"", kLevelFace};
    control.RankUpSpriteBtn = {"", kRankUpFace};
    // One button serves both actions. It starts as the level-up button, with the green face, the
    // coin node shown and the rank-up marks hidden.
    control.RankUpBtn = menu_kit::Button(
        panel, "LevelUp", Box::At(kTopLeft, {kLeft, -404}, {270, 64}), "", kLevelFace);
    engine::SceneObject* face = control.RankUpBtn->Owner();
    // The caption and the coin give way to the rank-up marks.
    engine::SceneObject* coin = menu_kit::Node(face, "Coin", Box::Fill());
    menu_kit::Label(coin, "Caption", Box::At({0, 0.5f}, {14, 0}, {120, 40}, {0, 0.5f}), "LEVEL UP",
                    19, palette::kText, engine::TextAlign::Left);
    menu_kit::Picture(coin, "Icon", Box::At({0.5f, 0.5f}, {10, 0}, {30, 30}), engine::Color(1.0f),
                      "res_coins");
    // This field holds the whole node, so hiding it removes the "LEVEL UP" caption as well as the
    // coin. The price is a child of the face and has to be handled on its own.
    control.RankUpPriceIcon = coin;
    control.RankPriceTxt =
        menu_kit::Label(face, "Price", Box::At({0.5f, 0.5f}, {30, 0}, {100, 40}, {0, 0.5f}), "0",
                        24, palette::kGold, engine::TextAlign::Left);
    control.RankUpArrow =
        menu_kit::Picture(face, "Arrow", Box::At({0.5f, 0.5f}, {-78, 0}, {34, 34}),
                          engine::Color(1.0f), "arrow")
            ->Owner();
    // Turns the right-pointing sprite a quarter turn so that it points up.
    control.RankUpArrow->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    control.RankUpArrow->SetActive(false);
    // The arrow and the text are separate objects here, where the hangar panel groups them under
    // one node, so both have to be switched when the state changes.
    control.RankUpTxt = menu_kit::Label(face, "RankUp", Box::Centre({14, 0}, {170, 40}), "RANK UP",
                                        26, palette::kText)
                            ->Owner();
    control.RankUpTxt->SetActive(false);

    // The abilities, on the right.
    menu_kit::Label(panel, "AbilitiesLabel", Box::At(kTopLeft, {318, -28}, {200, 24}, {0, 0.5f}),
                    "Abilities", 19, palette::kTextDim, engine::TextAlign::Left);
    // The box starts 312 from the left, past the tower's name, which ends at 297. Its width is 718
    // - 312 - 8 = 398, enough for the 388 wide rows.
    const ScrollList list =
        VerticalList(panel, "Abilities", Box::Span({0, 0}, {1, 1}, {312, 8}, {-8, -50}));
    auto* column = list.content->AddComponent<engine::ui::VerticalLayoutGroup>();
    // Spacing plus row height gives exactly kAbilityRowHeight from one row to the next, so the
    // control can work out positions from that constant. It must not be less than the row's 72, or
    // the spacing turns negative and rows overlap.
    column->SetSpacing(TowerUpgradeControl::kAbilityRowHeight - kAbilityRowSize.y);
    column->SetAlignment(engine::ui::ChildAlignment::UpperCenter);
    control.warpListUpgrade = list.content;
    control.UpScroolRect = list.list->GetComponent<engine::ui::ScrollView>();
    control.AbilityRowTemplate = AbilityRowTemplate(templates);
}

}  // namespace

TowerUpgradeControl* BuildTowerScreen(MenuSceneObjects& scene, engine::SceneObject* rankUp) {
    // Over the tab panels, under the bottom bar and the popups.
    engine::SceneObject* panels = scene.tabPanels[0]->Parent();
    // The screen is a sibling of the tab panels, not a child of the hangar's, so hiding a tab
    // panel does not hide it. Being added last among the children at this point, it draws over
    // them.
    engine::SceneObject* screen = menu_kit::Node(panels, "TowerScreen", Box::Fill());
    // Fully opaque and created first, so it covers the tab panels behind the screen and stays
    // under the screen's own widgets.
    menu_kit::Picture(screen, "Backdrop", Box::Fill(), {0.015f, 0.02f, 0.06f, 1.0f}, "white", true);
    // Added before the panels are built, because their builders write into its fields.
    auto* control = screen->AddComponent<TowerUpgradeControl>();
    control->MyPopupRankUp = rankUp;
    // No listener is added here; the control gets the button through this field.
    control->BackBtn =
        menu_kit::Button(screen, "Back", Box::At(kTopLeft, {16, -12}, {150, 48}, kTopLeft),
                         "< Back", palette::kButton, 22);
    menu_kit::Label(screen, "Title", Box::At(kTopLeft, {316, -36}, {300, 40}), "Towers", 30,
                    palette::kText);
    BuildTowerList(screen, *control, scene.templates);
    BuildLineUp(screen, *control, scene.templates);
    BuildTowerPanel(screen, *control, scene.templates);
    // Hidden once it is complete. BuildHangarPanel takes this screen as an argument for its Towers
    // button, so the screen has to be built before the hangar panel.
    screen->SetActive(false);
    return control;
}

}  // namespace hangar_scene
