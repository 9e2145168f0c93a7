// The hangar layer's popups: the rank-up dialog and the ability upgrade popup.

#include <glm/gtc/quaternion.hpp>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "hangar/ability_up_popup.h"
#include "hangar/hangar_scene_parts.h"
#include "hangar/popup_rank_up.h"
#include "menu/menu_kit.h"

using menu_kit::Box;
namespace palette = menu_kit::palette;

namespace hangar_scene {

namespace {

// Lays out two dialogs and ties them to their controllers. A builder gets a dialog from menu_kit,
// adds the controller component to the cover that is the dialog's parent, and stores the widgets
// the controller needs in that component's fields. Texts such as "Rank 0" are starting values to
// be replaced through those fields. Both builders end by hiding the cover and returning it, so it
// is the cover, not the dialog inside it, that has to be activated to show a popup.
engine::SceneObject* RightArrow(engine::SceneObject* parent, glm::vec2 at) {
    return menu_kit::Picture(parent, "Arrow", Box::Centre(at, {44, 44}), palette::kCyan, "arrow")
        ->Owner();
}

}  // namespace

engine::SceneObject* BuildRankUpPopup(engine::SceneObject* host) {
    engine::SceneObject* dialog = menu_kit::Dialog(host, "RankUpPopup", {700, 440}, "Rank Up");
    // The component goes on the cover, while the widgets go under the dialog and are placed from
    // its centre or edges.
    engine::SceneObject* cover = dialog->Parent();
    auto* popup = cover->AddComponent<PopupRankUp>();
    menu_kit::Picture(dialog, "Glow", Box::Centre({-236, 50}, {200, 180}), {0.3f, 0.6f, 1.0f, 0.2f},
                      "glow");
    popup->ImageTower = menu_kit::Picture(dialog, "Picture", Box::Centre({-236, 56}, {116, 116}),
                                          engine::Color(1.0f));
    popup->TitleName = menu_kit::Label(dialog, "Name", Box::Centre({-236, -30}, {200, 32}), "", 22,
                                       palette::kText);
    popup->RankTxt1 = menu_kit::Label(dialog, "RankBefore", Box::Centre({-22, 104}, {190, 30}),
                                      "Rank 0", 22, palette::kTextDim);
    // Stars returns the lit stars hidden and in order, so the first n entries of ListStar1 are the
    // ones to show for n stars. No vector for dark slots is passed here.
    for (engine::SceneObject* star : Stars(dialog, "StarsBefore", kCentre, {-22, 70}, 8, 20))
        popup->ListStar1.emplace_back(star);
    // x = 100 is midway between the two rank columns, whose centres are at -22 and 222.
    RightArrow(dialog, {100, 86});
    popup->RankTxt2 = menu_kit::Label(dialog, "RankAfter", Box::Centre({222, 104}, {190, 30}),
                                      "Rank 1", 22, palette::kGold);
    for (engine::SceneObject* star : Stars(dialog, "StarsAfter", kCentre, {222, 70}, 8, 20))
        popup->ListStar2.emplace_back(star);

    menu_kit::Label(dialog, "CostLabel", Box::Centre({-60, 4}, {90, 30}), "Cost", 20,
                    palette::kTextDim, engine::TextAlign::Right);
    menu_kit::Picture(dialog, "Coin", Box::Centre({4, 4}, {30, 30}), engine::Color(1.0f),
                      "res_coins");
    // The pivot {0, 0.5} puts the label's left edge at 26, so the first digit stays in place as
    // the price gets longer. The coin ends at 4 + 15 = 19, which leaves a gap of 7; the other
    // amounts in this dialog keep the same gap to their icons.
    popup->Price1 =
        menu_kit::Label(dialog, "Coins", Box::At(kCentre, {26, 4}, {110, 30}, {0, 0.5f}), "0", 22,
                        palette::kGold, engine::TextAlign::Left);
    menu_kit::Picture(dialog, "Fragment", Box::Centre({160, 4}, {30, 30}), engine::Color(1.0f),
                      "icon_fragment");
    popup->Price2 =
        menu_kit::Label(dialog, "Fragments", Box::At(kCentre, {182, 4}, {100, 30}, {0, 0.5f}), "0",
                        22, kPink, engine::TextAlign::Left);

    menu_kit::Label(dialog, "HaveLabel", Box::Centre({-60, -50}, {150, 30}), "You have", 20,
                    palette::kTextDim, engine::TextAlign::Right);
    // Unlike the fragment icon further right, this picture is given no sprite here, so the
    // component keeps a reference to it.
    popup->IconProfrag =
        menu_kit::Picture(dialog, "ProIcon", Box::Centre({36, -50}, {30, 30}), engine::Color(1.0f));
    popup->ProFragValueTxt =
        menu_kit::Label(dialog, "Pro", Box::At(kCentre, {58, -50}, {70, 30}, {0, 0.5f}), "0", 22,
                        kPink, engine::TextAlign::Left);
    menu_kit::Picture(dialog, "OwnIcon", Box::Centre({160, -50}, {30, 30}), engine::Color(1.0f),
                      "icon_fragment");
    popup->NomalFragValueTxt =
        menu_kit::Label(dialog, "Own", Box::At(kCentre, {182, -50}, {80, 30}, {0, 0.5f}), "0", 22,
                        palette::kText, engine::TextAlign::Left);

    popup->RankUpBtn = menu_kit::Button(dialog, "Confirm", Box::At({0.5f, 0}, {0, 62}, {280, 64}),
                                        "RANK UP", {0.5f, 0.28f, 0.78f, 1.0f}, 26);
    menu_kit::CloseButton(dialog, cover);
    cover->SetActive(false);
    // Siblings later in the order are drawn on top, so going first keeps this popup under the ones
    // already on the host. When both builders run on one host, the popup built last ends up
    // lowest.
    cover->SetAsFirstSibling();
    return cover;
}

engine::SceneObject* BuildAbilityPopup(engine::SceneObject* host) {
    engine::SceneObject* dialog = menu_kit::Dialog(host, "AbilityPopup", {720, 460}, "");
    engine::SceneObject* cover = dialog->Parent();
    auto* popup = cover->AddComponent<AbilityUpPopup>();
    menu_kit::Picture(dialog, "Glow", Box::Centre({-244, 70}, {220, 200}),
                      {0.3f, 0.7f, 1.0f, 0.22f}, "glow");
    popup->MainImage = menu_kit::Picture(dialog, "Picture", Box::Centre({-244, 76}, {124, 124}),
                                         engine::Color(1.0f));
    // Created after the main picture so that it draws over that picture's lower right corner: it
    // covers x -222 to -162, and the main picture ends at -182. It stays hidden until there is a
    // linked tower to show.
    popup->ImageTowerSupport = menu_kit::Picture(
        dialog, "LinkedTower", Box::Centre({-192, 24}, {60, 60}), engine::Color(1.0f));
    popup->ImageTowerSupport->Owner()->SetActive(false);
    popup->LevelTxt = menu_kit::Label(dialog, "Level", Box::Centre({-244, -30}, {200, 28}),
                                      "Level: 0", 20, palette::kText);
    popup->LockRankTxt = menu_kit::Label(dialog, "UnlockRank", Box::Centre({-244, -62}, {200, 26}),
                                         "Unlock Rank: 0", 18, palette::kTextDim);
    // Name, effect and detail share the left edge at -96. Their heights do not meet: the name
    // covers y 148 to 188, the effect 61 to 131 and the detail -41 to 49, so a taller box needs
    // the others moved.
    popup->AbNameTxt =
        menu_kit::Label(dialog, "Name", Box::At(kCentre, {-96, 168}, {440, 40}, {0, 0.5f}), "", 28,
                        palette::kText, engine::TextAlign::Left);
    popup->EffectTxt =
        menu_kit::Label(dialog, "Effect", Box::At(kCentre, {-96, 96}, {420, 70}, {0, 0.5f}), "", 22,
                        palette::kGold, engine::TextAlign::Left);
    popup->DetailTxt =
        menu_kit::Label(dialog, "Detail", Box::At(kCentre, {-96, 4}, {420, 90}, {0, 0.5f}), "", 18,
                        palette::kTextDim, engine::TextAlign::Left);

    popup->ActiveSprite = {"", kLevelFace};
    popup->LockSprite = {"", kLockedFace};
    // The button starts with the active colour, the price shown and the lock hidden. These three
    // belong to one state and have to be changed together.
    popup->UpBtn =
        menu_kit::Button(dialog, "Upgrade", Box::At({0.5f, 0}, {0, 62}, {300, 64}), "", kLevelFace);
    engine::SceneObject* face = popup->UpBtn->Owner();
    // The caption, coin and price hang under one node as wide as the button, so a single SetActive
    // swaps them for the "Locked" node built below.
    engine::SceneObject* coin = menu_kit::Node(face, "Price", Box::Fill());
    menu_kit::Label(coin, "Caption", Box::At({0, 0.5f}, {16, 0}, {130, 40}, {0, 0.5f}), "UPGRADE",
                    20, palette::kText, engine::TextAlign::Left);
    menu_kit::Picture(coin, "Coin", Box::At(kCentre, {10, 0}, {30, 30}), engine::Color(1.0f),
                      "res_coins");
    popup->PriceTxt = menu_kit::Label(coin, "Text", Box::At(kCentre, {32, 0}, {110, 40}, {0, 0.5f}),
                                      "0", 24, palette::kGold, engine::TextAlign::Left);
    popup->WarpCoin = coin;
    engine::SceneObject* lock = menu_kit::Node(face, "Locked", Box::Fill());
    menu_kit::Picture(lock, "Icon", Box::At(kCentre, {-60, 0}, {30, 30}), engine::Color(1.0f),
                      "icon_lock");
    menu_kit::Label(lock, "Text", Box::Centre({20, 0}, {150, 40}), "LOCKED", 24, palette::kText);
    lock->SetActive(false);
    popup->WarpLock = lock;
    // This is a plain button handed to the component, with no listener added here, where the
    // rank-up dialog uses the kit's CloseButton with its cover.
    popup->CloseBtn = menu_kit::Button(dialog, "Close", Box::At({1, 1}, {-40, -34}, {56, 44}), "X",
                                       {0.42f, 0.18f, 0.24f, 1.0f}, 24);
    cover->SetActive(false);
    cover->SetAsFirstSibling();
    return cover;
}

}  // namespace hangar_scene
