/*
 * Builds the level select screen that covers the home panel: a chapter header, five stacked pages
 * of ten level buttons, paging controls, and the level, booster purchase and rating popups.
 * BuildLevelSelect creates one LevelSelectManager and the helpers return or store their parts in
 * it, so the manager is the hub through which the screen is reached. Creation order is also
 * drawing order, which is why paths come before buttons and popups after pages. The screen and its
 * popups end up inactive. It needs scene.home and the link line template to exist already.
 */
#include <array>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menu/home_control.h"
#include "menu/item_booster_level.h"
#include "menu/item_level_reward.h"
#include "menu/level_mode_item.h"
#include "menu/level_select_manager.h"
#include "menu/line_render_add.h"
#include "menu/menu_kit.h"
#include "menu/menu_scene_parts.h"
#include "menu/my_level_item.h"
#include "menu/select_level_mode_popup.h"

using menu_kit::Box;
namespace palette = menu_kit::palette;

namespace menu_scene {

namespace {

constexpr int kLayouts = 5;
// Changing this takes more than a new number. The loops follow it, but the formulas in PageLayouts
// are written for ten: the snake splits at five, and a step of 104.4 spreads ten buttons from -470
// to about 470.
constexpr int kButtonsPerPage = 10;
// Layout positions are measured from the page's centre, so the page reaches 550 to each side and
// 220 up and down. A level button needs about 69 above its centre for the badge and 72 below for
// the stars, so centres should stay between roughly 151 and -148 in height.
const glm::vec2 kPageSize{1100.0f, 440.0f};
const glm::vec2 kCentre{0.5f, 0.5f};
const engine::Color kLevelFace{0.2f, 0.42f, 0.78f, 1.0f};
const engine::Color kLevelRing{0.45f, 0.7f, 1.0f, 0.9f};

using PageLayout = std::array<glm::vec2, kButtonsPerPage>;

// The five page layouts: where the ten level buttons of a chapter stand, in level order.
std::array<PageLayout, kLayouts> PageLayouts() {
    std::array<PageLayout, kLayouts> layouts{};
    for (int i = 0; i < kButtonsPerPage; ++i) {
        // In the snake, level 5 (i = 4) ends the top row at x = -440 + 880 = 440, and level 6 (i =
        // 5) starts the bottom row at the same x. The path therefore drops straight down, and the
        // second row runs back to -440.
        const float f = static_cast<float>(i);
        // A snake of two rows.
        layouts[0][i] = i < 5 ? glm::vec2(-440.0f + 220.0f * f, 105.0f)
                              : glm::vec2(440.0f - 220.0f * (f - 5.0f), -115.0f);
        // A wave.
        layouts[1][i] = {-470.0f + 104.4f * f, 115.0f * std::sin(0.95f * f)};
        // A stair up to the right.
        layouts[2][i] = {-472.0f + 105.0f * f, -135.0f + 30.0f * f};
        // A zigzag.
        layouts[3][i] = {-470.0f + 104.4f * f, i % 2 == 0 ? 105.0f : -105.0f};
        // A valley.
        const float x = -470.0f + 104.4f * f;
        // A parabola around x = 0: the first button, at x = -470, gets 280.1 - 140 = 140.1, while
        // the fifth, at x = -52.4, gets 3.5 - 140 = -136.5. A larger factor would lift the outer
        // buttons out of the page.
        layouts[4][i] = {x, 0.001268f * x * x - 140.0f};
    }
    return layouts;
}

// Makes a label plate over the top rim of a level button, hidden until its level calls for it. The
// scene object is returned, not the image, because the item switches the whole plate on and off.
engine::SceneObject* Badge(engine::SceneObject* parent, const char* name, const char* text,
                           const engine::Color& color) {
    engine::ui::Image* badge =
        menu_kit::Rounded(parent, name, Box::Centre({0, 58}, {88, 22}), color, 6);
    menu_kit::Label(badge->Owner(), "Text", Box::Fill(), text, 14, palette::Text());
    badge->Owner()->SetActive(false);
    return badge->Owner();
}

// Builds one button from back to front: glow, ring, face, number, lock, stars, badges. The index
// goes only into the object's name; the number starts as "1" on each button and is meant to be
// written through LevelText.
MyLevelItem* LevelButton(engine::SceneObject* page, int index, glm::vec2 at) {
    engine::SceneObject* root =
        menu_kit::Node(page, "Level" + std::to_string(index + 1), Box::Centre(at, {104, 104}));
    auto* item = root->AddComponent<MyLevelItem>();
    // The glow under the level to play next.
    item->CurrentStage = menu_kit::Picture(root, "Current", Box::Centre({0, 0}, {170, 170}),
                                           {1.0f, 0.8f, 0.3f, 0.75f}, "glow")
                             ->Owner();
    item->CurrentStage->SetActive(false);
    // The ring is 104 across and the face 84, so a rim of 10 stays visible around the face.
    item->ActiveImage2 =
        menu_kit::Picture(root, "Ring", Box::Centre({0, 0}, {104, 104}), kLevelRing, "ring", true);
    item->ActiveImage =
        menu_kit::Picture(root, "Face", Box::Centre({0, 0}, {84, 84}), kLevelFace, "circle", true);
    // The button sits on the root, which has no graphic of its own, so it is pointed at the face.
    // ActiveImage has to be set before this line.
    root->AddComponent<engine::ui::Button>()->SetTargetGraphic(item->ActiveImage.Get());
    item->LevelText =
        menu_kit::Label(root, "Number", Box::Centre({0, 0}, {80, 44}), "1", 32, palette::Text());
    // The lock is left active, unlike the glow, stars and badges, so a button that has not been
    // filled in yet looks locked. It lies over the number at the same centre.
    item->LockIcon = menu_kit::Picture(root, "Lock", Box::Centre({0, 0}, {44, 44}),
                                       engine::Color(1.0f), "icon_lock")
                         ->Owner();
    // The stars stand at x = -26, 0 and 26. Each place gets a dim slot that stays visible and a
    // hidden gold star exactly over it. ListStar runs from left to right, so switching on its
    // first two entries shows two gold stars and one dim slot.
    for (int s = 0; s < 3; ++s) {
        const glm::vec2 place{-26.0f + 26.0f * static_cast<float>(s), -60.0f};
        menu_kit::Picture(root, "StarSlot" + std::to_string(s + 1), Box::Centre(place, {24, 24}),
                          {0.2f, 0.25f, 0.4f, 0.9f}, "icon_star");
        engine::ui::Image* star =
            menu_kit::Picture(root, "Star" + std::to_string(s + 1), Box::Centre(place, {24, 24}),
                              palette::Gold(), "icon_star");
        star->Owner()->SetActive(false);
        item->ListStar.push_back(star->Owner());
    }
    // Both badges use the same place, so showing both would put "BOSS" on top of "MINI BOSS".
    item->MidBossObj = Badge(root, "MidBoss", "MINI BOSS", {0.85f, 0.5f, 0.05f, 1.0f});
    item->BigBossObj = Badge(root, "Boss", "BOSS", {0.8f, 0.1f, 0.12f, 1.0f});
    return item;
}

// One page: the path between the buttons first (drawn under them), then the buttons.
WarpLevelItem* Page(engine::SceneObject* area, int layoutIndex, const PageLayout& layout,
                    const Templates& templates) {
    // Page names count from 0, while the level buttons in them count from 1.
    engine::SceneObject* page =
        menu_kit::Node(area, "Page" + std::to_string(layoutIndex), Box::Centre({0, 0}, kPageSize));
    auto* warp = page->AddComponent<WarpLevelItem>();
    // The path node fills the page, so a layout position means the same spot for a path point here
    // as for a button placed directly on the page.
    engine::SceneObject* links = menu_kit::Node(page, "Path", Box::Fill());
    // All points are created before any line, because the line on point i needs point i + 1 as its
    // end.
    std::vector<engine::ui::RectTransform*> points;
    for (int i = 0; i < kButtonsPerPage; ++i) {
        points.push_back(engine::ui::RectTransform::Of(menu_kit::Node(
            links, "Point" + std::to_string(i + 1), Box::Centre(layout[i], {4, 4}))));
    }
    // Ten points give nine lines, from 1-2 up to 9-10; the last point starts none. The lines take
    // the image of the one template, so templates.linkLine must be set and carry an Image.
    for (int i = 0; i + 1 < kButtonsPerPage; ++i) {
        auto* line = points[static_cast<size_t>(i)]->Owner()->AddComponent<LineRenderAdd>();
        line->ListpointB.push_back(points[static_cast<size_t>(i) + 1]);
        line->lineImage2 = templates.linkLine->GetComponent<engine::ui::Image>();
    }
    for (int i = 0; i < kButtonsPerPage; ++i) {
        // Buttons are appended in layout order, so entry 0 is the first level of the page and
        // entry 9 the last.
        warp->_AlllevelItem.push_back(LevelButton(page, i, layout[i]));
    }
    return warp;
}

// Builds one of three marks, centred at -150, 0 and 150. At 136 wide they leave gaps of 14 and
// take up 436 of the row's 460.
LevelModeItem* ModeMark(engine::SceneObject* parent, int index, const char* caption) {
    const glm::vec2 at{-150.0f + 150.0f * static_cast<float>(index), 0.0f};
    engine::SceneObject* root =
        menu_kit::Node(parent, "Mode" + std::to_string(index + 1), Box::Centre(at, {136, 64}));
    auto* mark = root->AddComponent<LevelModeItem>();
    mark->BgFxImage = menu_kit::Picture(root, "Glow", Box::Centre({0, 0}, {190, 110}),
                                        {1.0f, 0.8f, 0.3f, 0.55f}, "glow");
    // The frame fills the mark and the back is inset by 3 and drawn over it, so the frame shows as
    // a border 3 wide.
    mark->FrameImage = menu_kit::Rounded(root, "Frame", Box::Fill(), engine::Color(1.0f), 10);
    mark->MainBg = menu_kit::Rounded(root, "Back", Box::Fill(3), engine::Color(1.0f), 8);
    mark->IconImage =
        menu_kit::Picture(root, "Icon", Box::At({0, 0.5f}, {28, 0}, {30, 30}, kCentre),
                          engine::Color(1.0f), "icon_star");
    menu_kit::Label(root, "Caption", Box::Span({0, 0}, {1, 1}, {46, 0}, {-4, 0}), caption, 19,
                    palette::Text(), engine::TextAlign::Left);
    mark->CheckDoneObj = menu_kit::Label(root, "Done", Box::At({1, 1}, {-6, -2}, {34, 34}, kCentre),
                                         "\u2713", 30, palette::Green())
                             ->Owner();
    mark->CheckDoneObj->SetActive(false);
    mark->UseColor = {engine::Color(1.0f),
                      {0.08f, 0.11f, 0.22f, 1.0f},
                      palette::Gold(),
                      {0.4f, 0.46f, 0.6f, 1.0f}};
    return mark;
}

// Cells are 104 wide and 114 apart: indexes 0 to 3 give -171, -57, 57 and 171, a centred row 446
// wide. A fifth would be centred at 285, outside the 460 wide holder, so more cells need a new
// start and step.
itemLevelReward* RewardCell(engine::SceneObject* parent, int index, const char* icon,
                            const engine::Color& tint) {
    const glm::vec2 at{-171.0f + 114.0f * static_cast<float>(index), 0.0f};
    engine::SceneObject* cell = menu_kit::Panel(parent, "Reward" + std::to_string(index + 1),
                                                Box::Centre(at, {104, 104}), menu_kit::Look::Solid);
    auto* reward = cell->AddComponent<itemLevelReward>();
    reward->ItemImage = menu_kit::Picture(
        cell, "Icon", Box::At({0.5f, 1}, {0, -36}, {56, 56}, kCentre), tint, icon);
    reward->ValueTxt = menu_kit::Label(
        cell, "Value", Box::At({0.5f, 0}, {0, 18}, {100, 28}, kCentre), "x0", 20, palette::Text());
    return reward;
}

engine::ui::Button* BoosterToggle(engine::SceneObject* parent, int index,
                                  LevelSelectManager& select) {
    // Same spacing as the reward cells, also centred for four. LevelSelectManager::kBoosterCount
    // decides how many toggles are made, so raising it above four means changing these numbers
    // too.
    const glm::vec2 at{-171.0f + 114.0f * static_cast<float>(index), 0.0f};
    engine::ui::Button* button =
        menu_kit::Button(parent, "Booster" + std::to_string(index + 1), Box::Centre(at, {104, 104}),
                         "", menu_kit::Look::Tile);
    auto* booster = button->Owner()->AddComponent<ItemBoosterLevel>();
    booster->Parrent = &select;
    // The ID counts from 0, but the object name and the picture count from 1: ID 0 is "Booster1"
    // with "res_startpowerup1". Keep the two apart when looking up either one.
    booster->BoosterID = index;
    booster->BtnBooster = button;
    menu_kit::Picture(button->Owner(), "Icon", Box::At({0.5f, 1}, {0, -38}, {58, 58}, kCentre),
                      engine::Color(1.0f), "res_startpowerup" + std::to_string(index + 1));
    booster->TxtValue =
        menu_kit::Label(button->Owner(), "Count", Box::At({0.5f, 0}, {0, 18}, {100, 28}, kCentre),
                        "x0", 20, palette::Text());
    booster->CheckUse =
        menu_kit::Label(button->Owner(), "Chosen", Box::At({1, 1}, {-16, -16}, {32, 32}, kCentre),
                        "\u2713", 30, palette::Green())
            ->Owner();
    booster->CheckUse->SetActive(false);
    // Made last so that, when shown, its dark plate covers the icon, the count and the tick with a
    // large plus. It starts hidden.
    engine::ui::Image* plus =
        menu_kit::Rounded(button->Owner(), "Plus", Box::Fill(2), {0.02f, 0.03f, 0.08f, 0.7f}, 8);
    menu_kit::Label(plus->Owner(), "Text", Box::Fill(), "+", 54, palette::Green());
    plus->Owner()->SetActive(false);
    booster->PlusObj = plus->Owner();
    return button;
}

// The level popup: the next attempt's mode, its rewards, the boosters and Play.
SelectLevelModePopup* BuildLevelPopup(engine::SceneObject* select, LevelSelectManager& manager) {
    engine::SceneObject* dialog = menu_kit::Dialog(select, "LevelPopup", {1000, 540}, "");
    // Dialog returns the inner window, whose parent is the cover around it. The popup component
    // and the active state belong on the cover: switching off just the dialog would leave the
    // cover on the screen.
    engine::SceneObject* cover = dialog->Parent();
    auto* popup = cover->AddComponent<SelectLevelModePopup>();
    popup->LevelTitle =
        menu_kit::Label(dialog, "Title", Box::At({0.5f, 1}, {0, -36}, {600, 48}, kCentre),
                        "Level 1", 36, palette::Text());
    // This close button is handed to the popup component, while the other two popups get theirs
    // from menu_kit::CloseButton together with their cover.
    popup->CloseButton =
        menu_kit::Button(dialog, "Close", Box::At({1, 1}, {-40, -34}, {56, 44}, kCentre), "X",
                         menu_kit::Look::Danger, 24);

    // Left: the mode of the next attempt and what it pays.
    engine::SceneObject* left =
        menu_kit::Node(dialog, "Mode", Box::Span({0, 0}, {0.5f, 1}, {20, 20}, {-10, -80}));
    // The left half runs from 20 to 490 of the 1000 wide dialog, so it is 470 wide and holds the
    // 460 wide rows. The right half, from 510 to 980, has the same width. Both stop 80 below the
    // top to leave room for the title.
    menu_kit::Label(left, "Heading", Box::At({0.5f, 1}, {0, -14}, {460, 28}, kCentre),
                    "Next attempt", 21, palette::TextDim());
    engine::SceneObject* modes =
        menu_kit::Node(left, "Marks", Box::At({0.5f, 1}, {0, -70}, {460, 70}, kCentre));
    const char* captions[3] = {"1st win", "2nd win", "3rd win"};
    // The marks go in by win order, so entry 0 of ListModeObj is "1st win" and entry 2 is "3rd
    // win".
    for (int i = 0; i < 3; ++i) popup->ListModeObj.push_back(ModeMark(modes, i, captions[i]));
    popup->TxtModeDetail = menu_kit::Label(
        left, "Detail", Box::At({0.5f, 1}, {0, -160}, {460, 70}, kCentre), "", 20, palette::Text());
    menu_kit::Label(left, "RewardsHeading", Box::At({0.5f, 0}, {0, 150}, {460, 28}, kCentre),
                    "Rewards", 21, palette::TextDim());
    engine::SceneObject* rewards =
        menu_kit::Node(left, "Rewards", Box::At({0.5f, 0}, {0, 70}, {460, 104}, kCentre));
    // The entry's position in ListReward matches its cell from left to right: coins, gems, star,
    // tower fragment. Code that fills the list by index depends on this order, because a cell's
    // icon is chosen here along with its place.
    popup->ListReward.push_back(RewardCell(rewards, 0, "res_coins", engine::Color(1.0f)));
    popup->ListReward.push_back(RewardCell(rewards, 1, "res_gems", engine::Color(1.0f)));
    popup->ListReward.push_back(RewardCell(rewards, 2, "icon_star", palette::Gold()));
    popup->ListReward.push_back(
        RewardCell(rewards, 3, "res_profragmenttower", engine::Color(1.0f)));

    // Right: the start boosters and Play.
    engine::SceneObject* right =
        menu_kit::Node(dialog, "Start", Box::Span({0.5f, 0}, {1, 1}, {10, 20}, {-20, -80}));
    menu_kit::Label(right, "Heading", Box::At({0.5f, 1}, {0, -14}, {460, 28}, kCentre),
                    "Start boosters", 21, palette::TextDim());
    engine::SceneObject* boosters =
        menu_kit::Node(right, "Boosters", Box::At({0.5f, 1}, {0, -92}, {460, 104}, kCentre));
    // Entry i of ListBoosterBtn is the toggle with BoosterID i. Each toggle also gets the manager,
    // which is why the manager is passed down to this popup.
    for (int i = 0; i < LevelSelectManager::kBoosterCount; ++i) {
        popup->ListBoosterBtn.push_back(BoosterToggle(boosters, i, manager));
    }
    // One hint panel serves the whole row of boosters, so its icon and text are kept in fields to
    // be changed; the first booster's picture is just the starting one. It sits 20 below the
    // toggles.
    engine::SceneObject* hint = menu_kit::Panel(
        right, "Hint", Box::At({0.5f, 1}, {0, -196}, {460, 64}, kCentre), menu_kit::Look::Solid);
    auto* hintBooster = hint->AddComponent<HintBuyBooster>();
    hintBooster->ImageBooster =
        menu_kit::Picture(hint, "Icon", Box::At({0, 0.5f}, {36, 0}, {44, 44}, kCentre),
                          engine::Color(1.0f), "res_startpowerup1");
    hintBooster->DetailTxt =
        menu_kit::Label(hint, "Detail", Box::Span({0, 0}, {1, 1}, {68, 0}, {-10, 0}), "", 20,
                        palette::Text(), engine::TextAlign::Left);
    // The popup keeps the component, but what is hidden is the object it sits on, so showing the
    // hint means activating that object.
    hint->SetActive(false);
    popup->_HintBuyBooster = hintBooster;
    popup->Playbutton =
        menu_kit::Button(right, "Play", Box::At({0.5f, 0}, {0, 56}, {300, 84}, kCentre), "PLAY",
                         menu_kit::Look::Confirm, 40);
    cover->SetActive(false);
    return popup;
}

// Follows the level popup's structure: component on the cover, contents on the dialog, cover
// hidden at the end. The icon and detail text are kept in fields because they depend on the
// booster being bought.
PopupBuyBooster* BuildBuyBooster(engine::SceneObject* select) {
    engine::SceneObject* dialog = menu_kit::Dialog(select, "BuyBooster", {560, 340}, "Buy Booster");
    engine::SceneObject* cover = dialog->Parent();
    auto* popup = cover->AddComponent<PopupBuyBooster>();
    popup->BoosterImage = menu_kit::Picture(dialog, "Icon", Box::Centre({0, 56}, {80, 80}),
                                            engine::Color(1.0f), "res_startpowerup1");
    popup->DetailTxt = menu_kit::Label(dialog, "Detail", Box::Centre({0, -16}, {480, 40}), "", 21,
                                       palette::Text());
    engine::ui::Button* buy =
        menu_kit::Button(dialog, "Buy", Box::At({0.5f, 0}, {0, 56}, {300, 64}, kCentre), "",
                         menu_kit::Look::Confirm);
    // This label is not kept in a field, so the amount and price it shows are fixed here. If the
    // purchase terms change, this text has to change with them.
    menu_kit::Label(buy->Owner(), "Text", Box::Fill(4), "Buy 5 for 250", 24, palette::Text());
    popup->BuyBtn = buy;
    menu_kit::CloseButton(dialog, cover);
    cover->SetActive(false);
    return popup;
}

// This popup has no component of its own. Its Rate button goes straight to the manager, and the
// cover is returned as a plain scene object to be switched on and off.
engine::SceneObject* BuildRatePopup(engine::SceneObject* select, LevelSelectManager& manager) {
    engine::SceneObject* dialog =
        menu_kit::Dialog(select, "RatePopup", {560, 300}, "Enjoying the game?");
    engine::SceneObject* cover = dialog->Parent();
    menu_kit::Label(dialog, "Text", Box::Centre({0, 10}, {480, 60}),
                    "A rating in the store helps a lot.", 22, palette::TextDim());
    manager.RateBtn =
        menu_kit::Button(dialog, "Rate", Box::At({0.5f, 0}, {0, 56}, {240, 60}, kCentre), "Rate",
                         menu_kit::Look::Confirm, 24);
    menu_kit::CloseButton(dialog, cover);
    cover->SetActive(false);
    return cover;
}

}  // namespace

void BuildLevelSelect(MenuSceneObjects& scene, const Templates& templates) {
    engine::SceneObject* home = scene.tabPanels[static_cast<size_t>(MenuTab::Home)];
    // The screen is a child of the home panel, so it disappears when that tab is hidden. It is
    // added after the home widgets and therefore lies over them.
    engine::SceneObject* select =
        menu_kit::Panel(home, "LevelSelect", Box::Fill(), menu_kit::Look::Solid);
    // Opaque, so the home panel under it does not show through.
    select->GetComponent<engine::ui::Image>()->SetColor({0.035f, 0.05f, 0.1f, 1.0f});
    // Created before its contents because the boosters and the swipe control need a pointer to it.
    // Its fields fill up over the rest of this function, which relies on the scene being inactive
    // so that it does not wake half wired.
    auto* manager = select->AddComponent<LevelSelectManager>();
    manager->HomeBtn =
        menu_kit::Button(select, "Home", Box::At({0, 1}, {96, -42}, {160, 52}, kCentre), "< Home",
                         menu_kit::Look::Button, 22);
    manager->TextTitle =
        menu_kit::Label(select, "Title", Box::At({0.5f, 1}, {0, -42}, {600, 52}, kCentre),
                        "Chapter 1", 36, palette::Text());
    // The chest is its own picture; its star count stands beside it and goes with it.
    engine::ui::Image* chest =
        menu_kit::Picture(select, "Chest", Box::At({1, 1}, {-170, -42}, {64, 64}, kCentre),
                          engine::Color(1.0f), "chest_0", true);
    // The button is added to the picture's own object, which was made to catch the pointer. The
    // star count is a child of that object, so hiding the chest hides both.
    manager->RewardChest = chest->Owner()->AddComponent<engine::ui::Button>();
    manager->ChestStarTxt =
        menu_kit::Label(chest->Owner(), "Stars", Box::At({1, 0.5f}, {54, 0}, {92, 36}, kCentre),
                        "0/10", 24, palette::Gold(), engine::TextAlign::Left);
    // The first name is also the picture the chest was created with, so the two should be changed
    // together.
    manager->ChestSprite = {"chest_0", "chest_1", "chest_2"};
    manager->RateIcon =
        menu_kit::Button(select, "RateIcon", Box::At({1, 1}, {-300, -42}, {90, 44}, kCentre),
                         "Rate", menu_kit::Look::Perk, 20)
            ->Owner();
    // The manager keeps the icon's scene object, since it is shown and hidden as a whole; its
    // button is fetched again below to attach the click.
    manager->RateIcon->SetActive(false);

    manager->BackBtn =
        menu_kit::Button(select, "Back", Box::At({0, 0.5f}, {54, -20}, {76, 140}, kCentre), "<",
                         menu_kit::Look::Button, 44);
    manager->NextBtn =
        menu_kit::Button(select, "Next", Box::At({1, 0.5f}, {-54, -20}, {76, 140}, kCentre), ">",
                         menu_kit::Look::Button, 44);
    // The page area takes drags for paging; its image only catches the pointer.
    engine::ui::Image* area = menu_kit::Picture(select, "Pages", Box::Centre({0, -20}, kPageSize),
                                                {0, 0, 0, 0}, "white", true);
    // The swipe control has to sit on the object whose image takes the pointer. That image has an
    // alpha of 0, so it stays invisible.
    auto* swipe = area->Owner()->AddComponent<SwipeChapControl>();
    swipe->_parrent = manager;
    const std::array<PageLayout, kLayouts> layouts = PageLayouts();
    // The five pages are stacked at the same centre and none is switched off here, so choosing the
    // visible one is left to whoever uses ListWarpItem. An entry's index is its layout's index.
    for (int i = 0; i < kLayouts; ++i) {
        manager->ListWarpItem.push_back(
            Page(area->Owner(), i, layouts[static_cast<size_t>(i)], templates));
    }
    // The popups come after the pages so that they are drawn over them. The purchase popup follows
    // the level popup for the same reason: it has to lie above the boosters shown there.
    manager->LvPopup = BuildLevelPopup(select, *manager);
    manager->_PopupBuyBooster = BuildBuyBooster(select);
    manager->popupRate = BuildRatePopup(select, *manager);
    // The rate icon opens the rate popup.
    manager->RateIcon->GetComponent<engine::ui::Button>()->Clicked().AddListener(
        [popup = engine::Ref<engine::SceneObject>(manager->popupRate)] {
            // The listener captures an engine::Ref taken from manager->popupRate while building,
            // so the popup must be stored before the listener is added. If the Ref is empty when
            // the icon is clicked, nothing happens.
            if (popup) popup->SetActive(true);
        });
    // Hidden last, so the home panel is what shows at first. The home control gets this object as
    // LevelSelectObj to bring it up, which is why scene.home must already be set; it is not
    // checked for null.
    select->SetActive(false);
    scene.home->LevelSelectObj = select;
    scene.levelSelect = manager;
}

}  // namespace menu_scene
