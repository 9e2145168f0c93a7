/*
 * Builds the menu as a tree of scene objects under two roots, a backdrop with its camera and an
 * interface canvas, and returns the pointers that tie the parts together. Both roots are created
 * inactive and stay so until OpenMenuScene switches them on. BuildMenuScene calls the builders in
 * a fixed order, because they pass results through one shared MenuSceneObjects: the bottom bar
 * reads the tab panels, and the popups write into the home and top bar controls. The functions at
 * the end connect the menu to the game through routes, a registered scene and component names.
 */
#include "menu/menu_scene.h"

#include <cstdint>

#include "data/data_scenes.h"
#include "data/my_level_config.h"
#include "data/setting_control.h"
#include "engine/core/component_registry.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/skin.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "menu/anim_scale_child.h"
#include "menu/bot_nav_control.h"
#include "menu/check_off_particle.h"
#include "menu/home_control.h"
#include "menu/item_booster_level.h"
#include "menu/item_level_reward.h"
#include "menu/level_mode_item.h"
#include "menu/level_select_manager.h"
#include "menu/line_render_add.h"
#include "menu/list_tower_item_home.h"
#include "menu/menu_kit.h"
#include "menu/menu_markers.h"
#include "menu/menu_scene_parts.h"
#include "menu/my_level_item.h"
#include "menu/my_menu_control.h"
#include "menu/noti_manager.h"
#include "menu/popup_closer.h"
#include "menu/popup_collect_premium.h"
#include "menu/select_level_mode_popup.h"
#include "menu/togle_message_panel.h"
#include "menu/touch_particle_effect.h"

using menu_kit::Box;
namespace palette = menu_kit::palette;

namespace {

// Both bar heights also inset the tab panels in BuildMenuScene, so changing one moves the panels'
// edge along with the bar. On the 768-high reference canvas they leave 768 - 64 - 92 = 612 units
// for a panel.
constexpr float kTopBarHeight = 64.0f;
constexpr float kBottomBarHeight = 92.0f;

// The order of kTabs is the tab order: entry i has to describe the tab whose MenuTab value is i,
// because BuildBottomBar pairs it with tabPanels[i].
struct TabLook {
    // One string does three jobs: it names the tab's object, it is the text under the icon, and
    // newMark in BuildBottomBar finds the tab by it.
    const char* name;
    const char* icon;
};

// Icons of the tabs: the resource and unit pictures of the design data where one fits.
constexpr TabLook kTabs[kMenuTabCount] = {
    {"Shop", "res_gems"},       {"Hangar", "ship_0"},           {"Home", "spark"},
    {"Divas", "res_divaangel"}, {"Galaxy", "res_galaxyticket"},
};

// A wallet pill of the top bar: icon, amount and a "+" that asks for the shop.
engine::ui::Button* WalletPill(engine::SceneObject* bar, const char* name, float x,
                               const char* icon, const engine::Color& accent,
                               engine::ui::Text*& amount) {
    // The pivot is the pill's left middle, so x is its left edge measured from the bar's left. A
    // pill at 700 ends at 700 + 210 = 910, which leaves a gap of 20 before one at 930.
    engine::SceneObject* pill = menu_kit::Panel(
        bar, name, Box::At({0.0f, 0.5f}, {x, 0}, {210, 44}, {0.0f, 0.5f}), menu_kit::Look::Pill);
    menu_kit::Picture(pill, "Icon", Box::At({0.0f, 0.5f}, {24, 0}, {36, 36}), engine::Color(1.0f),
                      icon);
    // The insets of 48 keep the number clear of both ends: the icon covers 6 to 42 units from the
    // left, the button 4 to 40 from the right. With right alignment a longer amount grows toward
    // the icon.
    amount = menu_kit::Label(pill, "Amount", Box::Span({0, 0}, {1, 1}, {48, 0}, {-48, 0}), "0", 24,
                             accent, engine::TextAlign::Right);
    return menu_kit::Button(pill, "Add", Box::At({1.0f, 0.5f}, {-22, 0}, {36, 36}), "+",
                            menu_kit::Look::Accent, 26);
}

}  // namespace

namespace menu_scene {

// ---- templates -------------------------------------------------------------------------------

Templates BuildTemplates(engine::SceneObject* templates) {
    // The patterns are created below `templates`, which BuildMenuScene has switched off
    // beforehand, so they stay hidden when the canvas is shown.
    Templates out;
    // A line-up slot: a frame with the tower's icon, or a lock.
    engine::ui::Image* frame =
        menu_kit::Panel(templates, "LineUpSlot", Box::Centre({0, 0}, {104, 104}),
                        menu_kit::Look::Tile)
            ->GetComponent<engine::ui::Image>();
    auto* slot = frame->Owner()->AddComponent<ListTowerItemHome>();
    // The button shares the frame's object, so the whole tile takes the press. The tower and lock
    // pictures on top leave `raycast` at false and let the pointer through to it.
    slot->Btn = frame->Owner()->AddComponent<engine::ui::Button>();
    slot->WarpItem = frame->Owner();
    slot->TowerThump =
        menu_kit::Picture(frame->Owner(), "Tower", Box::Fill(10), engine::Color(1.0f));
    engine::SceneObject* lock =
        menu_kit::Picture(frame->Owner(), "Lock", Box::Centre({0, 0}, {48, 48}), palette::TextDim(),
                          "icon_lock")
            ->Owner();
    lock->SetActive(false);
    slot->LockIcon = lock;
    out.lineUpSlot = frame->Owner();

    // A reward cell: an icon over an amount.
    engine::SceneObject* cell = menu_kit::Panel(
        templates, "RewardCell", Box::Centre({0, 0}, {104, 104}), menu_kit::Look::Solid);
    auto* reward = cell->AddComponent<itemLevelReward>();
    // The icon hangs from the top edge and the amount stands on the bottom edge. In the 104-high
    // cell the icon covers 8 to 64 from the top and the label 72 to 100, so they stay 8 apart.
    reward->ItemImage = menu_kit::Picture(cell, "Icon", Box::At({0.5f, 1.0f}, {0, -36}, {56, 56}),
                                          engine::Color(1.0f), "white");
    reward->ValueTxt = menu_kit::Label(cell, "Value", Box::At({0.5f, 0.0f}, {0, 18}, {100, 28}),
                                       "x0", 20, palette::Text());
    out.rewardCell = cell;

    // A connector line between two level buttons.
    out.linkLine = menu_kit::Picture(templates, "LinkLine", Box::Centre({0, 0}, {10, 6}),
                                     {0.45f, 0.62f, 0.95f, 0.45f})
                       ->Owner();

    // The tap effect: a short burst of sparks in the world in front of the camera.
    engine::SceneObject* tap = templates->GetWorld()->CreateObject("TapEffect", templates);
    auto* burst = tap->AddComponent<engine::ParticleEmitter>();
    burst->texture = "spark";
    // The effect neither loops nor starts on activation, so whoever places a copy has to start it.
    // With an emission rate of 0 the sparks come from the burst of 10 alone.
    burst->looping = false;
    burst->playOnActivate = false;
    burst->emissionRate = 0.0f;
    burst->burstCount = 10;
    burst->duration = 0.1f;
    burst->lifetime = 0.45f;
    burst->speed = 160.0f;
    burst->speedVariation = 0.5f;
    burst->direction = {0.0f, 1.0f, 0.0f};
    burst->spreadAngle = 180.0f;
    burst->startSize = 18.0f;
    burst->endSize = 2.0f;
    burst->startColor = {0.55f, 0.9f, 1.0f, 1.0f};
    // The end colour is the start colour with alpha 0, so a spark fades out over its 0.45 of life
    // instead of vanishing at full strength.
    burst->endColor = {0.55f, 0.9f, 1.0f, 0.0f};
    out.tapEffect = tap;
    return out;
}

// ---- top bar ---------------------------------------------------------------------------------

void BuildTopBar(MenuSceneObjects& scene) {
    // The panel overshoots the canvas by 2 units on the left, right and top, which leaves its
    // lower edge as the one drawn inside the screen.
    engine::SceneObject* bar = menu_kit::Panel(
        scene.canvas, "TopBar", Box::Span({0, 1}, {1, 1}, {-2, -kTopBarHeight}, {2, 2}));
    auto* top = bar->AddComponent<MyMenuControl>();
    menu_kit::Label(bar, "Title", Box::At({0, 0.5f}, {24, 0}, {300, 40}, {0, 0.5f}), "NEBULA GUARD",
                    26, palette::Cyan(), engine::TextAlign::Left);
    // WalletPill returns the "+" button and hands the amount label back through its reference
    // parameter, so these two can be copied to the control only after both calls.
    engine::ui::Text* coins = nullptr;
    engine::ui::Text* gems = nullptr;
    top->CoinBtn = WalletPill(bar, "Coins", 700, "res_coins", palette::Gold(), coins);
    top->GemBtn = WalletPill(bar, "Gems", 930, "res_gems", palette::Cyan(), gems);
    top->CoinTxt = coins;
    top->GemTxt = gems;
    top->SettingBtn = menu_kit::Button(bar, "Settings", Box::At({1, 0.5f}, {-92, 0}, {136, 44}),
                                       "Settings", menu_kit::Look::Button, 20);
    // The toast template waits, hidden, under the bar its copies go under, so a copy keeps the
    // template's place: just below the bar, in the middle.
    engine::SceneObject* toast =
        menu_kit::Panel(bar, "Toast", Box::At({0.5f, 0.0f}, {0, -12}, {720, 44}, {0.5f, 1.0f}),
                        menu_kit::Look::Toast);
    auto* panel = toast->AddComponent<TogleMessagePanel>();
    panel->TxtMes = menu_kit::Label(toast, "Text", Box::Fill(6), "", 21, palette::Text());
    toast->SetActive(false);
    top->TogleMessagePrefab = toast;
    // BuildPopups stores the settings popup and both shortage popups through this pointer, so the
    // top bar has to be built before the popups.
    scene.topBar = top;
}

// ---- bottom bar ------------------------------------------------------------------------------

void BuildBottomBar(MenuSceneObjects& scene) {
    engine::SceneObject* bar = menu_kit::Panel(
        scene.canvas, "BottomBar", Box::Span({0, 0}, {1, 0}, {-2, -2}, {2, kBottomBarHeight}));
    auto* nav = bar->AddComponent<BotNavControl>();
    // Tabs are placed by offset from the bar's left edge, so 1366 here must match the canvas width
    // set in BuildMenuScene. With five tabs, each is 273.2 wide.
    constexpr float kTabWidth = 1366.0f / kMenuTabCount;
    // A tab's centre lies half a tab past its left edge. For index 2 that is 273.2 * 2.5 = 683,
    // the middle of the reference width; the loop below uses the same formula, so the highlight
    // and its tab line up.
    const float homeX = kTabWidth * (static_cast<float>(MenuTab::Home) + 0.5f);
    // The highlight slides under the selected tab; it is drawn before the tabs.
    nav->HoverItem =
        menu_kit::Rounded(bar, "Hover", Box::At({0, 0.5f}, {homeX, 0}, {kTabWidth - 30, 80}),
                          {0.3f, 0.85f, 1.0f, 0.16f}, 14)
            ->Owner();
    for (int i = 0; i < kMenuTabCount; ++i) {
        const bool home = i == static_cast<int>(MenuTab::Home);
        engine::ui::Button* tab =
            menu_kit::Button(bar, kTabs[i].name,
                             Box::At({0, 0.5f}, {kTabWidth * (static_cast<float>(i) + 0.5f), 0},
                                     {kTabWidth - 8, 86}),
                             "", menu_kit::Look::Plain);
        auto* item = tab->Owner()->AddComponent<NavBotItem>();
        // Icon and label are stacked around the tab's centre: the icon covers +40 down to -16 and
        // the label -18 down to -42, both inside the 86-high tab, which reaches 43 each way.
        item->ImageIcon = menu_kit::Picture(tab->Owner(), "Icon", Box::Centre({0, 12}, {56, 56}),
                                            engine::Color(1.0f), kTabs[i].icon);
        item->NameItem = menu_kit::Label(tab->Owner(), "Name", Box::Centre({0, -30}, {200, 24}),
                                         kTabs[i].name, 19, palette::Text());
        // The scene starts on Home: the other tabs in their unselected look.
        if (!home) {
            // The object is scaled, not its rectangle, so the icon shows at 56 * 0.6 = 33.6 while
            // its laid-out size stays 56. No GoToNav call sets the first tab here, so this look
            // has to agree with TabPanel, which leaves the Home panel alone active.
            item->ImageIcon->Owner()->SetLocalScale(glm::vec3(0.6f));
            item->ImageIcon->SetColor({0.68f, 0.82f, 0.87f, 0.22f});
            item->NameItem->Owner()->SetActive(false);
        }
        const int tabIndex = i;
        // The listener holds its own copy of the index and a plain pointer to the control, which
        // sits on the bar that is the tab's parent.
        tab->Clicked().AddListener([nav, tabIndex] { nav->GoToNav(tabIndex); });
        nav->NavItems.push_back(item);
        // NavItems and NavScenes grow in step, so one index selects a tab and its panel. The
        // panels must therefore be in the scene before this bar is built.
        nav->NavScenes.push_back(scene.tabPanels[static_cast<size_t>(i)]);
    }
    auto newMark = [bar](const char* tab, const char* name) {
        // The lookup is by object name, so the string passed in has to be spelled as in kTabs;
        // renaming a tab there means changing the calls below too.
        engine::SceneObject* owner = bar->FindChild(tab);
        engine::ui::Text* mark = menu_kit::Label(
            owner, name, Box::At({0.5f, 1}, {46, -14}, {60, 22}), "NEW", 15, palette::Gold());
        mark->Owner()->SetActive(false);
        return mark->Owner();
    };
    nav->NewObjDiva = newMark("Divas", "NewDiva");
    nav->NewObjGalaxy = newMark("Galaxy", "NewGalaxy");
    scene.nav = nav;
}

// ---- popups ----------------------------------------------------------------------------------

namespace {

engine::ui::Slider* VolumeSlider(engine::SceneObject* dialog, const char* name, float y,
                                 const char* label) {
    menu_kit::Label(dialog, std::string(name) + "Label", Box::Centre({-150, y}, {160, 36}), label,
                    22, palette::Text(), engine::TextAlign::Left);
    // The track is the part that takes the pointer. Fill and handle are pictures with `raycast`
    // left at false, so a press on either reaches the object that carries the slider.
    engine::ui::Image* track = menu_kit::Picture(dialog, name, Box::Centre({70, y}, {260, 22}),
                                                 engine::Color(1.0f), "", true);
    auto* slider = track->Owner()->AddComponent<engine::ui::Slider>();
    engine::ui::Image* fill =
        menu_kit::Picture(track->Owner(), "Fill", Box::Fill(), palette::Cyan(), "");
    slider->SetFillRect(fill->Rect());
    engine::SceneObject* area = menu_kit::Node(track->Owner(), "HandleArea", Box::Fill());
    engine::ui::Image* handle =
        menu_kit::Picture(area, "Handle", Box::Centre({0, 0}, {34, 34}), palette::Text(), "circle");
    slider->SetHandleRect(handle->Rect());
    // The size is set after SetHandleRect so that it is the last word on the handle's size. If the
    // handle is stretched over the 22-high track, a delta of 12 makes it 22 + 12 = 34 high, as
    // tall as it is wide.
    handle->Rect()->SetSizeDelta({34, 12});
    engine::ui::Skin::Shipped()->Apply(*track->Owner(), "track");
    return slider;
}

engine::SceneObject* NotEnoughPopup(engine::SceneObject* host, const char* name, const char* title,
                                    const char* text, bool fragments) {
    engine::SceneObject* dialog = menu_kit::Dialog(host, name, {560, 300}, title);
    // Dialog returns the inner panel, but its parent is the cover that holds both shade and panel.
    // The popup's component goes on the cover, and the cover is what gets hidden and returned, so
    // shade and dialog appear and disappear together.
    engine::SceneObject* cover = dialog->Parent();
    menu_kit::Label(dialog, "Text", Box::Centre({0, 10}, {480, 80}), text, 22, palette::TextDim());
    menu_kit::CloseButton(dialog, cover);
    auto* popup = cover->AddComponent<PopupNotRes>();
    popup->IsFragmentPopup = fragments;
    // The fragment version alone gets a Shop button; for the other, AddBtn is left as the
    // component declares it, so code that uses it must allow for a popup without one.
    if (fragments) {
        popup->AddBtn = menu_kit::Button(dialog, "Shop", Box::At({0.5f, 0}, {0, 56}, {220, 60}),
                                         "Shop", menu_kit::Look::Confirm, 24);
    }
    cover->SetActive(false);
    return cover;
}

}  // namespace

// Expects popupHost, home and topBar to be set in `scene`: the popups are created under the first
// and stored through the other two, which are dereferenced without a check. Each popup ends up
// inactive, waiting for its cover to be switched on.
void BuildPopups(MenuSceneObjects& scene, const Templates& templates) {
    engine::SceneObject* host = scene.popupHost;

    // The premium gift: wide enough for an offer of coins, gems, the four boosters and the
    // four kinds of fragment in one row.
    engine::SceneObject* dialog =
        menu_kit::Dialog(host, "PremiumPopup", {1200, 400}, "Daily Supply Line");
    engine::SceneObject* cover = dialog->Parent();
    menu_kit::Label(dialog, "Subtitle", Box::At({0.5f, 1}, {0, -82}, {640, 30}),
                    "Your supplies for every day since the last delivery", 19, palette::TextDim());
    // The row is sized for the largest offer: 2 + 4 + 4 = 10 cells of 104 with nine gaps of 10
    // take 1040 + 90 = 1130 of the 1160 units. A wider reward cell or another kind of reward needs
    // this sum done again.
    engine::SceneObject* cells = menu_kit::Node(dialog, "Items", Box::Centre({0, 10}, {1160, 120}));
    auto* row = cells->AddComponent<engine::ui::HorizontalLayoutGroup>();
    row->SetSpacing(10);
    row->SetAlignment(engine::ui::ChildAlignment::MiddleCenter);
    auto* premium = cover->AddComponent<PopupCollectPremium>();
    premium->warpItem = cells;
    premium->PrefabItem = templates.rewardCell;
    premium->CollectBtn =
        menu_kit::Button(dialog, "Collect", Box::At({0.5f, 0}, {0, 58}, {240, 64}), "Collect",
                         menu_kit::Look::Confirm, 26);
    menu_kit::CloseButton(dialog, cover);
    cover->SetActive(false);
    scene.home->_PopupCollect = premium;

    // The sound settings, opened by the top bar's settings button.
    engine::SceneObject* settingsDialog =
        menu_kit::Dialog(host, "SettingsPopup", {560, 320}, "Settings");
    engine::SceneObject* settingsCover = settingsDialog->Parent();
    auto* settings = settingsCover->AddComponent<SettingControl>();
    settings->sliderVolumeMusic = VolumeSlider(settingsDialog, "Music", 30, "Music");
    settings->sliderVolumeSFX = VolumeSlider(settingsDialog, "Effects", -40, "Effects");
    settings->VerTxt =
        menu_kit::Label(settingsDialog, "Version", Box::At({0.5f, 0}, {0, 30}, {400, 24}),
                        "Nebula Guard", 16, palette::TextDim());
    menu_kit::CloseButton(settingsDialog, settingsCover);
    settingsCover->SetActive(false);
    scene.topBar->SettingPopup = settingsCover;

    scene.topBar->GemCoinPopup =
        NotEnoughPopup(host, "NotEnoughResources", "Not enough resources",
                       "Win battles and collect your gifts for more coins and gems.", false);
    scene.topBar->NotFragmentPopop =
        NotEnoughPopup(host, "NotEnoughFragments", "Not enough fragments",
                       "Fragments come from chests and the shop.", true);
}

// ---- backdrop --------------------------------------------------------------------------------

void BuildBackdrop(MenuSceneObjects& scene, const Templates& templates) {
    engine::World& world = *scene.backdrop->GetWorld();
    // An orthographic camera whose world units are the reference screen's pixels.
    engine::SceneObject* cameraObject = world.CreateObject("MenuCamera", scene.backdrop);
    // The camera stands at the middle of the 1366 by 768 area, and an orthographic size of 384 is
    // half the height. The view thus runs from 0 to 768 in y and, at the reference shape, 0 to
    // 1366 in x, so sprites below can be placed in pixels from the lower left corner.
    cameraObject->SetLocalPosition({683.0f, 384.0f, -100.0f});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->lens.projection = engine::Projection::Orthographic;
    camera->lens.orthographicSize = 384.0f;
    camera->lens.nearClip = 0.1f;
    camera->lens.farClip = 500.0f;
    camera->backgroundColor = {0.015f, 0.02f, 0.06f, 1.0f};

    auto sprite = [&world, &scene](const char* name, glm::vec3 at, glm::vec2 size,
                                   const engine::Color& color, const char* texture) {
        engine::SceneObject* object = world.CreateObject(name, scene.backdrop);
        object->SetLocalPosition(at);
        auto* renderer = object->AddComponent<engine::SpriteRenderer>();
        renderer->frames = {texture};
        renderer->size = size;
        renderer->color = color;
        renderer->billboard = false;
        return renderer;
    };
    // Depth is set by z, with the camera at -100: the nebula glows lie at 50, the stars at 40 and
    // the home sparks at 30, so each layer is nearer than the one before. All of them are well
    // within the far clip of 500.
    sprite("NebulaViolet", {380, 520, 50}, {1100, 760}, {0.42f, 0.2f, 0.7f, 0.28f}, "glow");
    sprite("NebulaCyan", {1080, 260, 50}, {1000, 700}, {0.1f, 0.45f, 0.7f, 0.22f}, "glow");
    // Stars at fixed places, so every menu frame looks the same.
    uint32_t seed = 0x5eedu;
    // A small linear congruential generator, where the unsigned product wraps modulo 2^32 by
    // definition. The result takes bits 8 to 23, because the lowest bits of such a sequence repeat
    // quickly, and dividing by 65535 gives a value from 0 to 1, both ends included.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 8) & 0xffffu) / 65535.0f;
    };
    for (int i = 0; i < 90; ++i) {
        // Multiplying two draws favours small values, so most stars are near the lower end of the
        // 2 to 6 range: draws of 0.5 and 0.5 give 2 + 4 * 0.25 = 3.
        const float size = 2.0f + 4.0f * next() * next();
        const float light = 0.45f + 0.55f * next();
        // Each star uses five draws: two for size, one for light, two for position. The braces fix
        // the order, x before y; adding, dropping or moving a draw shifts the rest of the sky.
        // Blue stays at 1, so dimmer stars look bluer.
        sprite("Star", {next() * 1366.0f, next() * 768.0f, 40}, {size, size},
               {light, light, 1.0f, 0.9f}, "circle");
    }

    // The home particles: slow sparks rising behind the ship, only on the Home tab.
    engine::SceneObject* sparks = world.CreateObject("HomeParticles", scene.backdrop);
    sparks->SetLocalPosition({683.0f, 330.0f, 30.0f});
    auto* emitter = sparks->AddComponent<engine::ParticleEmitter>();
    emitter->texture = "glow";
    emitter->maxParticles = 48;
    // At 9 sparks per second living 4 seconds, about 36 are alive at once, which stays under the
    // limit of 48. Raising the rate or the lifetime calls for a look at maxParticles as well.
    emitter->emissionRate = 9.0f;
    emitter->lifetime = 4.0f;
    emitter->speed = 55.0f;
    emitter->speedVariation = 0.6f;
    emitter->spreadAngle = 70.0f;
    emitter->startSize = 16.0f;
    emitter->endSize = 4.0f;
    emitter->startColor = {0.45f, 0.8f, 1.0f, 0.7f};
    emitter->endColor = {0.7f, 0.5f, 1.0f, 0.0f};
    emitter->seed = 19;

    // These two components get an object of their own, so switching the sparks off does not switch
    // off the component that refers to them.
    engine::SceneObject* effects = world.CreateObject("MenuEffects", scene.backdrop);
    effects->AddComponent<CheckOffParticle>()->ParObj = sparks;
    auto* taps = effects->AddComponent<TouchParticleEffect>();
    taps->tapEffectPrefab = templates.tapEffect;
    taps->mainCamera = camera;
}

}  // namespace menu_scene

// ---- composition -----------------------------------------------------------------------------

namespace {

// Makes one tab's panel, named from its title, as in "ShopPanel". Home stays active and gets no
// heading here; the others get one and start hidden, which matches the unselected look
// BuildBottomBar gives their tabs.
engine::SceneObject* TabPanel(engine::SceneObject* panels, MenuTab tab, const char* title) {
    engine::SceneObject* panel = menu_kit::Node(panels, std::string(title) + "Panel", Box::Fill());
    if (tab != MenuTab::Home) {
        // The screens of this tab come with the hangar, shop, Diva and galaxy; the tab is there.
        menu_kit::Label(panel, "Title", Box::At({0.5f, 1.0f}, {0, -48}, {600, 52}), title, 40,
                        palette::Text());
        panel->SetActive(false);
    }
    return panel;
}

}  // namespace

MenuSceneObjects BuildMenuScene(engine::World& world) {
    // Both roots are switched off right after they are created, before anything is put under them,
    // so the half-built tree is not shown and pointers between its parts can be filled in in any
    // order that suits the builders.
    MenuSceneObjects scene;
    scene.backdrop = world.CreateObject("MenuWorld");
    scene.backdrop->SetActive(false);
    scene.canvas = world.CreateObject("MenuCanvas");
    scene.canvas->SetActive(false);
    scene.canvas->SetLayer(menu_kit::kInterfaceLayer);
    // The canvas takes the reference size at once, so everything laid out below it is placed
    // for that size and follows the real screen when the interface fits the canvas to it.
    scene.canvas->AddComponent<engine::ui::Canvas>()->Rect().SetSizeDelta({1366.0f, 768.0f});
    auto* noti = scene.canvas->AddComponent<NotiManager>();
    scene.canvas->AddComponent<TopPopupManager>();

    // The panels fill the room between the two bars.
    engine::SceneObject* panels =
        menu_kit::Node(scene.canvas, "Panels",
                       Box::Span({0, 0}, {1, 1}, {0, kBottomBarHeight}, {0, -kTopBarHeight}));
    // The list must follow the MenuTab values, since BuildBottomBar takes entry i as the panel of
    // tab i. A swapped pair would open the wrong panel under a tab.
    scene.tabPanels = {
        TabPanel(panels, MenuTab::Shop, "Shop"), TabPanel(panels, MenuTab::Hangar, "Hangar"),
        TabPanel(panels, MenuTab::Home, "Home"), TabPanel(panels, MenuTab::Divas, "Divas"),
        TabPanel(panels, MenuTab::Galaxy, "Galaxy")};

    scene.templates = world.CreateObject("Templates", scene.canvas);
    scene.templates->SetActive(false);
    const menu_scene::Templates templates = menu_scene::BuildTemplates(scene.templates);

    // The order here does two jobs. It meets the builders' needs, with home and topBar set before
    // BuildPopups uses them. It also sets what covers what, since later children of the canvas are
    // drawn over earlier ones: the popup host lies above the bottom bar, and the top bar with its
    // toasts above the popup host.
    menu_scene::BuildBottomBar(scene);
    scene.popupHost = menu_kit::Node(scene.canvas, "PopupHost", Box::Fill());
    menu_scene::BuildTopBar(scene);
    menu_scene::BuildHomePanel(scene, templates);
    menu_scene::BuildLevelSelect(scene, templates);
    menu_scene::BuildPopups(scene, templates);
    menu_scene::BuildBackdrop(scene, templates);

    // Dots: 2 on the line-up, 3 to 5 on their tabs. The goals (0, 1) and daily packs (6) get
    // theirs with their screens.
    noti->NotiObjects.resize(NotiManager::kDotCount);
    noti->NotiObjects[2] = menu_kit::Dot(scene.home->WarpList->Parent(), "TowerDot");
    // Dot numbers and tab numbers differ: dots 3, 4 and 5 belong to tabs 0, 1 and 3, as Home at
    // index 2 is skipped. Reordering the tabs means changing these indices too.
    noti->NotiObjects[3] = menu_kit::Dot(scene.nav->NavItems[0]->Owner(), "ShopDot");
    noti->NotiObjects[4] = menu_kit::Dot(scene.nav->NavItems[1]->Owner(), "HangarDot");
    noti->NotiObjects[5] = menu_kit::Dot(scene.nav->NavItems[3]->Owner(), "DivaDot");

    // The loading cover goes over everything and takes every press while a battle starts.
    engine::ui::Image* loading = menu_kit::Picture(scene.canvas, "LoadingCover", Box::Fill(),
                                                   {0.01f, 0.015f, 0.05f, 0.96f}, "white", true);
    menu_kit::Label(loading->Owner(), "Text", Box::Centre({0, 0}, {600, 60}), "Loading...", 40,
                    palette::Cyan());
    loading->Owner()->SetActive(false);
    // Level select gets the cover last, because the cover has to be created after the rest of the
    // canvas to lie on top; scene.levelSelect must be set by then.
    scene.levelSelect->LoadingObj = loading->Owner();
    return scene;
}

// Shows a scene made by BuildMenuScene. Keeping this step apart lets a caller finish its own
// wiring while both roots are still inactive.
void OpenMenuScene(const MenuSceneObjects& scene) {
    scene.backdrop->SetActive(true);
    scene.canvas->SetActive(true);
}

void RegisterMenuSceneAlone(engine::World& world) {
    InstallMenuRoutes();
    // The callback builds a fresh set of objects on each run and then opens it. The returned
    // MenuSceneObjects is a temporary, so code that needs the pointers later should call
    // BuildMenuScene itself.
    world.RegisterScene(kMenuSceneName, [](engine::World& w) { OpenMenuScene(BuildMenuScene(w)); });
}

// Gives MyLevelConfig functions that reach the menu without holding pointers into it. Each one
// looks up the current control when it is called, so the routes can be installed before a menu
// exists, as RegisterMenuSceneAlone does, and need no renewal when the menu is built again.
void InstallMenuRoutes() {
    MyLevelConfig::MenuRoutes routes;
    routes.hasHomePanel = [] { return static_cast<bool>(HomeControl::Instant); };
    // With no home panel alive the lookup gives null and the request is dropped without a message;
    // a caller that must know can ask hasHomePanel first. The other two routes behave the same
    // way.
    routes.showLevelSelect = [] {
        if (HomeControl* home = HomeControl::Instant.Get()) home->ShowLevelSelect();
    };
    routes.showDailyQuest = [] {
        if (HomeControl* home = HomeControl::Instant.Get()) home->ShowDailyQuest();
    };
    routes.delayGoToNav = [](int tab) {
        if (BotNavControl* nav = BotNavControl::instant.Get()) nav->DelayGoToNav(tab);
    };
    MyLevelConfig::SetMenuRoutes(std::move(routes));
}

// Each component is registered under its exact class name, odd spelling and lower-case first
// letter included, as with "itemLevelReward". Renaming a class changes the type but not the string
// beside it, so the two have to be kept in step by hand.
void RegisterMenuComponents(engine::ComponentRegistry& registry) {
    registry.Register<BotNavControl>("BotNavControl");
    registry.Register<NavBotItem>("NavBotItem");
    registry.Register<MyMenuControl>("MyMenuControl");
    registry.Register<TogleMessagePanel>("TogleMessagePanel");
    registry.Register<NotiManager>("NotiManager");
    registry.Register<CheckOffParticle>("CheckOffParticle");
    registry.Register<AnimScaleChild>("AnimScaleChild");
    registry.Register<TouchParticleEffect>("TouchParticleEffect");
    registry.Register<LineRenderAdd>("LineRenderAdd");
    registry.Register<TopPopupManager>("TopPopupManager");
    registry.Register<HomeNotiCheck>("HomeNotiCheck");
    registry.Register<HomeControl>("HomeControl");
    registry.Register<ListTowerItemHome>("ListTowerItemHome");
    registry.Register<PopupCollectPremium>("PopupCollectPremium");
    registry.Register<itemLevelReward>("itemLevelReward");
    registry.Register<LevelSelectManager>("LevelSelectManager");
    registry.Register<WarpLevelItem>("WarpLevelItem");
    registry.Register<MyLevelItem>("MyLevelItem");
    registry.Register<SwipeChapControl>("SwipeChapControl");
    registry.Register<SelectLevelModePopup>("SelectLevelModePopup");
    registry.Register<LevelModeItem>("LevelModeItem");
    registry.Register<ItemBoosterLevel>("ItemBoosterLevel");
    registry.Register<HintBuyBooster>("HintBuyBooster");
    registry.Register<PopupBuyBooster>("PopupBuyBooster");
    registry.Register<PopupCloser>("PopupCloser");
    registry.Register<PopupNotRes>("PopupNotRes");
}
