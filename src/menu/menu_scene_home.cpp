/*
 * Fills the Home tab's panel with the idle gift, the premium gift button, the ship view, the tower
 * line-up and the play buttons. BuildHomePanel puts one HomeControl on the panel and passes it to
 * a builder for each group, which creates the widgets and stores those the control works with in
 * its fields. No click handlers are attached here; the buttons are just handed over. The finished
 * control goes into scene.home, which BuildLevelSelect dereferences, so this panel has to be built
 * before the level select.
 */
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"
#include "menu/anim_scale_child.h"
#include "menu/home_control.h"
#include "menu/menu_kit.h"
#include "menu/menu_markers.h"
#include "menu/menu_scene_parts.h"

using menu_kit::Box;
namespace palette = menu_kit::palette;

namespace menu_scene {

namespace {

// The idle gift: what has piled up since the last collection, and its Collect button.
void BuildIdleGift(engine::SceneObject* home, HomeControl& control) {
    // Anchor and pivot are both the top left corner, so the panel runs from 28 to 238 below the
    // top edge. The premium button starts at 256 with the same left edge and width, which leaves a
    // gap of 18; a taller gift has to push that button down.
    engine::SceneObject* gift =
        menu_kit::Panel(home, "IdleGift", Box::At({0, 1}, {40, -28}, {330, 210}, {0, 1}));
    menu_kit::Label(gift, "Title", Box::At({0.5f, 1}, {0, -26}, {300, 32}), "Idle Gift", 24,
                    palette::Text());
    const glm::vec2 centre{0.5f, 0.5f};
    engine::ui::Image* coin =
        menu_kit::Picture(gift, "CoinIcon", Box::At({0, 1}, {48, -84}, {40, 40}, centre),
                          engine::Color(1.0f), "res_coins");
    // The coin is centred at 48 and 40 wide, so it ends at 68, and the amount starts at 78. The
    // pivot on the left edge keeps that start fixed. The gem row repeats this 40 units lower.
    control.GiftText =
        menu_kit::Label(gift, "Coins", Box::At({0, 1}, {78, -84}, {220, 36}, {0, 0.5f}), "x0", 24,
                        palette::Gold(), engine::TextAlign::Left);
    engine::ui::Image* gem =
        menu_kit::Picture(gift, "GemIcon", Box::At({0, 1}, {48, -124}, {40, 40}, centre),
                          engine::Color(1.0f), "res_gems");
    // The gift's coin and gem pop in one after the other whenever home comes up.
    auto* popIn = gift->AddComponent<AnimScaleChild>();
    // The list takes the icons' scene objects, not their images, so it can be filled only once
    // both pictures exist.
    popIn->ListChild = {coin->Owner(), gem->Owner()};
    control.GiftGemText =
        menu_kit::Label(gift, "Gems", Box::At({0, 1}, {78, -124}, {220, 36}, {0, 0.5f}), "x0", 24,
                        palette::Cyan(), engine::TextAlign::Left);
    control.CollectDailyBtn =
        menu_kit::Button(gift, "Collect", Box::At({0.5f, 0}, {0, 34}, {200, 44}), "Collect",
                         menu_kit::Look::Confirm, 22);
}

// The premium gift's button, with the hint that a delivery waits.
void BuildPremiumButton(engine::SceneObject* home, HomeControl& control) {
    // The built-in caption stays empty because the button gets its own icon and text. The icon
    // covers 16 to 68 from the left, and the text begins at 78 to clear it.
    engine::ui::Button* button =
        menu_kit::Button(home, "PremiumGift", Box::At({0, 1}, {40, -256}, {330, 76}, {0, 1}), "",
                         menu_kit::Look::Button);
    menu_kit::Picture(button->Owner(), "Icon", Box::At({0, 0.5f}, {42, 0}, {52, 52}, {0.5f, 0.5f}),
                      engine::Color(1.0f), "chest_1");
    menu_kit::Label(button->Owner(), "Text", Box::Span({0, 0}, {1, 1}, {78, 0}, {-10, 0}),
                    "Daily Supply Line", 22, palette::Text(), engine::TextAlign::Left);
    control.premiumSubBtn = button;
    // The dot is a child of the button, so it moves and hides with it.
    control.HintCollect = menu_kit::Dot(button->Owner(), "Hint");
}

// The equipped spaceship (a button to the hangar) with its drone beside it.
void BuildShipView(engine::SceneObject* home, HomeControl& control) {
    engine::SceneObject* stage =
        menu_kit::Node(home, "ShipView", Box::Centre({0, 110}, {420, 300}));
    // The glow is made first because later siblings are drawn over earlier ones; created after the
    // ship, it would tint it.
    menu_kit::Picture(stage, "Glow", Box::Centre({0, 0}, {420, 300}), {0.3f, 0.6f, 1.0f, 0.18f},
                      "glow");
    // The final true lets the picture catch the pointer, which the button added to the same object
    // needs. The drone is made without it. Both pictures start as "white" and are kept in the
    // control's fields, since no ship or drone is chosen here.
    engine::ui::Image* ship = menu_kit::Picture(stage, "Ship", Box::Centre({-20, 10}, {240, 240}),
                                                engine::Color(1.0f), "white", true);
    control.MainSpaceShipImage = ship;
    control.MainTowerBtn = ship->Owner()->AddComponent<engine::ui::Button>();
    control.mainDroneImage = menu_kit::Picture(stage, "Drone", Box::Centre({150, -90}, {100, 100}),
                                               engine::Color(1.0f), "white");
    menu_kit::Label(stage, "Hint", Box::At({0.5f, 0}, {0, -10}, {300, 26}),
                    "Tap the ship for the hangar", 17, palette::TextDim());
}

// The six-slot tower line-up.
void BuildLineUp(engine::SceneObject* home, HomeControl& control, const Templates& templates) {
    engine::SceneObject* panel =
        menu_kit::Panel(home, "LineUp", Box::At({0.5f, 0}, {0, 24}, {760, 168}, {0.5f, 0}));
    menu_kit::Label(panel, "Title", Box::At({0.5f, 1}, {0, -20}, {300, 28}), "Tower Line-up", 21,
                    palette::TextDim());
    // The insets leave a row 728 wide and 118 high below the title. With six slots, the five gaps
    // of 16 take 80, so a slot can be at most 108 wide before the row overflows.
    engine::SceneObject* slots =
        menu_kit::Node(panel, "Slots", Box::Span({0, 0}, {1, 1}, {16, 12}, {-16, -38}));
    auto* row = slots->AddComponent<engine::ui::HorizontalLayoutGroup>();
    row->SetSpacing(16);
    row->SetAlignment(engine::ui::ChildAlignment::MiddleCenter);
    // The row is left empty: the control gets the container and the slot template, not finished
    // slots.
    control.WarpList = slots;
    control.ListItemHome = templates.lineUpSlot;
}

// Play opens the level select; the daily quests and the galaxy beside it.
void BuildPlayButtons(engine::SceneObject* home, HomeControl& control) {
    // The three buttons share one column, centred 200 from the right edge, which leaves a margin
    // of 40 like the gift's on the left. Play covers 194 down to 66 around the middle, the quests
    // 52 to -12 and the galaxy -28 to -92, so a change in one height closes a gap of 14 or 16.
    engine::ui::Button* play =
        menu_kit::Button(home, "Play", Box::At({1, 0.5f}, {-200, 130}, {320, 128}, {0.5f, 0.5f}),
                         "", menu_kit::Look::Confirm);
    menu_kit::Label(play->Owner(), "Text", Box::Centre({0, 14}, {300, 56}), "PLAY", 48,
                    palette::Text());
    menu_kit::Label(play->Owner(), "Subtitle", Box::Centre({0, -34}, {300, 26}), "Campaign", 20,
                    {0.9f, 1.0f, 0.92f, 1.0f});
    control.PlayBtn = play;
    control.QuestBtn = menu_kit::Button(home, "DailyQuests",
                                        Box::At({1, 0.5f}, {-200, 20}, {320, 64}, {0.5f, 0.5f}),
                                        "Daily Quests", menu_kit::Look::Button, 24);
    control.GalaxyBtn =
        menu_kit::Button(home, "Galaxy", Box::At({1, 0.5f}, {-200, -60}, {320, 64}, {0.5f, 0.5f}),
                         "Galaxy Runs", menu_kit::Look::Button, 24);
}

}  // namespace

void BuildHomePanel(MenuSceneObjects& scene, const Templates& templates) {
    // The tab panels must already be in the scene struct; their entries start as null and this one
    // is used without a check.
    engine::SceneObject* home = scene.tabPanels[static_cast<size_t>(MenuTab::Home)];
    home->AddComponent<HomeNotiCheck>();
    // The control is added while its fields are still empty. That works because the scene's roots
    // are inactive during the build, so it wakes only after the builders below have filled it.
    auto* control = home->AddComponent<HomeControl>();
    BuildIdleGift(home, *control);
    BuildPremiumButton(home, *control);
    BuildShipView(home, *control);
    BuildLineUp(home, *control, templates);
    BuildPlayButtons(home, *control);
    scene.home = control;
}

}  // namespace menu_scene
