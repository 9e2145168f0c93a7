/*
 * Builds the whole object tree of the Diva screen in code and hangs it on the Divas tab of the
 * menu scene. AddDivasToMenuScene creates the DivasSceneControl first, then passes it to the
 * builders, which make the widgets and store handles to them in the screen, slot, cell and popup
 * components. The builders only lay out and connect; texts left empty and views left hidden are
 * for those components to fill and show. Siblings are created back to front, so the order of the
 * calls decides what covers what. RegisterDivaComponents makes the component classes known to the
 * registry.
 */
#include "hangar/divas_scene.h"

#include <string>

#include "data/diva_rules.h"
#include "engine/core/component_registry.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "hangar/diva_book.h"
#include "hangar/diva_detail_popup.h"
#include "hangar/diva_look.h"
#include "hangar/diva_slot_item.h"
#include "hangar/divas_scene_control.h"
#include "hangar/list_diva_item.h"
#include "hangar/popup_dismiss.h"
#include "hangar/popup_fusion_control.h"
#include "hangar/ui_fx_burst.h"
#include "menu/menu_kit.h"
#include "menu/menu_tab.h"
#include "menu/menu_text.h"

using menu_kit::Box;
namespace palette = menu_kit::palette;

namespace {

using menu_text::Concat;

const glm::vec2 kTopLeft{0.0f, 1.0f};
const glm::vec2 kCentre{0.5f, 0.5f};
const engine::Color kHeartPink{1.0f, 0.45f, 0.7f, 1.0f};
const engine::Color kDismissRed{0.55f, 0.16f, 0.22f, 1.0f};
const engine::Color kFusionViolet{0.42f, 0.26f, 0.7f, 1.0f};
const engine::Color kGiftGold{0.62f, 0.45f, 0.12f, 1.0f};
// The alpha of 0.72 leaves what lies beneath faintly visible, which suits both uses: the lock over
// a slot and the dark cover over a list cell.
const engine::Color kCover{0.01f, 0.01f, 0.04f, 0.72f};
// The popups docked in the side column hide the card under them.
const engine::Color kSideFill{0.08f, 0.11f, 0.22f, 1.0f};
const engine::Color kLineBack{0.13f, 0.17f, 0.32f, 1.0f};

// The page: the scrolled column on the left (team band, then the list), the side column on
// the right where the detail and fusion popups open.
constexpr float kColumnWidth = 780.0f;
// The scrolled column starts 12 from the panel's left edge and is 780 wide, so it ends at 792; 804
// leaves a gap of 12. Change this together with kColumnWidth, since nothing derives one from the
// other.
constexpr float kSideLeft = 804.0f;
constexpr glm::vec2 kSlotSize{180.0f, 212.0f};
constexpr glm::vec2 kCellSize{182.0f, 170.0f};

// A box by its top-left corner, measured from the parent's top-left (y down).
Box TopLeft(float x, float y, float w, float h) {
    // Positions in Box grow upward, so y is negated here: TopLeft(12, 538, 200, 52) puts the box's
    // top-left corner at {12, -538} from the parent's top-left corner. Callers pass y as a
    // positive distance down.
    return Box::At(kTopLeft, {x, -y}, {w, h}, kTopLeft);
}

// Copies the shared table into a vector, the form in which slots and fusion cells keep their
// colours. The order stays that of the rarities, so a clamped rarity can be used as the index.
std::vector<engine::Color> RarityColors() {
    return {diva_look::kRarityColors.begin(), diva_look::kRarityColors.end()};
}

// Returns its argument so that a view can be switched off and stored in a handle in one
// expression. The object must not be null.
engine::SceneObject* Hidden(engine::SceneObject* object) {
    object->SetActive(false);
    return object;
}

// A frame of four bars just inside the parent's edge.
void Edges(engine::SceneObject* parent, const engine::Color& color, float width) {
    // Each bar is anchored to a full side of the parent and only its thickness is fixed, so the
    // frame follows the parent's size. The bars lie inside the edge and overlap at the corners.
    menu_kit::Picture(parent, "Top", Box::Span({0, 1}, {1, 1}, {0, -width}, {0, 0}), color);
    menu_kit::Picture(parent, "Bottom", Box::Span({0, 0}, {1, 0}, {0, 0}, {0, width}), color);
    menu_kit::Picture(parent, "Left", Box::Span({0, 0}, {0, 1}, {0, 0}, {width, 0}), color);
    menu_kit::Picture(parent, "Right", Box::Span({1, 0}, {1, 1}, {-width, 0}, {0, 0}), color);
}

// ---- the team band ---------------------------------------------------------------------------

DivaSlotItem* BuildSlot(engine::SceneObject* band, int index, DivasSceneControl* screen) {
    // Four slots to a row, stepping 192 across and 224 down. Index 5 is column 1, row 1, so it
    // lands at x 204, y 310. The last column ends at 768, which leaves 12 free in the 780 wide
    // column, and the second row ends at 522, above the buttons at 538.
    const float x = 12.0f + static_cast<float>(index % 4) * (kSlotSize.x + 12.0f);
    const float y = 86.0f + static_cast<float>(index / 4) * (kSlotSize.y + 12.0f);
    engine::SceneObject* root =
        menu_kit::Panel(band, Concat("Slot", index + 1), TopLeft(x, y, kSlotSize.x, kSlotSize.y),
                        palette::kPanelRaised);
    // The slot component and its button sit on the panel itself, so the whole slot is the touch
    // area. BtnID is the index counted from zero, while the object's name counts from one.
    auto* slot = root->AddComponent<DivaSlotItem>();
    slot->ThisBtn = root->AddComponent<engine::ui::Button>();
    slot->parrent = screen;
    slot->BtnID = index;
    slot->ListColorUse = RarityColors();

    // Open and empty: a faint seat that asks for a Diva.
    engine::SceneObject* seat = menu_kit::Node(root, "Seat", Box::Fill());
    menu_kit::Picture(seat, "Mark", Box::At({0.5f, 1}, {0, -84}, {96, 96}),
                      {0.45f, 0.55f, 0.8f, 0.22f}, "res_divaangel");
    menu_kit::Label(seat, "Text", Box::At({0.5f, 0}, {0, 34}, {170, 26}), "Empty", 17,
                    palette::kTextDim);
    // The four views of a slot (seat, occupant, lock and waiting mark) are all built hidden. Until
    // the screen draws the slots, only the bare panel shows, and no view flashes up with
    // placeholder content.
    slot->EmptyObj = Hidden(seat);

    // Her picture on a rim of her rarity's colour, the sparkle under it, name and level.
    engine::SceneObject* occupant = menu_kit::Node(root, "Occupant", Box::Fill());
    // The rim and the picture share a centre, and 152 against 142 leaves 5 units of rarity colour
    // visible on each side. The rim has to be created before the picture or it would cover it.
    // Common's colour is only a start value, replaced through SetColorFx.
    slot->GlowFx = menu_kit::Picture(occupant, "Rim", Box::At({0.5f, 1}, {0, -80}, {152, 152}),
                                     diva_look::RarityColor(0), "square");
    slot->ImageAngel =
        menu_kit::Picture(occupant, "Picture", Box::At({0.5f, 1}, {0, -80}, {142, 142}),
                          engine::Color(1.0f), "res_divaangel");
    // Centred on the lower edge of the rim. This is the image that SetColorFx moves and fades in
    // an endless loop, so it is kept apart from the rim, which only changes colour.
    slot->HoverFx = menu_kit::Picture(occupant, "Sparkle", Box::At({0.5f, 1}, {0, -156}, {150, 12}),
                                      diva_look::RarityColor(0), "glow");
    slot->NameTxt = menu_kit::Label(occupant, "Name", Box::At({0.5f, 0}, {0, 36}, {174, 24}), "",
                                    17, palette::kText);
    slot->LevelTxt = menu_kit::Label(occupant, "Level", Box::At({0.5f, 0}, {0, 14}, {174, 22}), "",
                                     16, palette::kGold);
    slot->WarpActive = Hidden(occupant);

    engine::SceneObject* lock =
        menu_kit::Picture(root, "Lock", Box::Fill(2), kCover, "white")->Owner();
    menu_kit::Picture(lock, "Icon", Box::At({0.5f, 1}, {0, -84}, {64, 64}), palette::kTextDim,
                      "icon_lock");
    // The first two slots have no chapter gate and so get no label. Slot index 2 reads entry 0 of
    // the table, and the stored chapter counts from zero, hence the + 1. This must stay in step
    // with the message in DivaSlotItem::btnClick, which does the same sum.
    if (index >= 2) {
        const int chapter = diva_rules::kSlotGateChapters[static_cast<size_t>(index - 2)] + 1;
        menu_kit::Label(lock, "Gate", Box::At({0.5f, 0}, {0, 40}, {170, 26}),
                        Concat("Chapter ", chapter), 17, palette::kTextDim);
    }
    slot->LockObj = Hidden(lock);

    // Created last so that the tint and the "Place here" text lie over whichever other view is
    // showing, the occupant included: an occupied slot can be a target too, and its Diva is then
    // swapped out.
    engine::SceneObject* waiting =
        menu_kit::Picture(root, "Waiting", Box::Fill(), {0.3f, 0.85f, 1.0f, 0.16f}, "white")
            ->Owner();
    Edges(waiting, {0.3f, 0.85f, 1.0f, 0.9f}, 3.0f);
    menu_kit::Label(waiting, "Plus", Box::At({0.5f, 1}, {0, -80}, {80, 80}), "+", 64,
                    palette::kCyan);
    menu_kit::Label(waiting, "Text", Box::At({0.5f, 0}, {0, 62}, {170, 26}), "Place here", 18,
                    palette::kCyan);
    slot->AssignSimbol = Hidden(waiting);
    return slot;
}

void BuildTeamBand(engine::SceneObject* content, DivasSceneControl* screen) {
    menu_kit::Label(content, "Title", TopLeft(16, 12, 400, 40), "DIVA ANGELS", 30, palette::kCyan,
                    engine::TextAlign::Left);
    screen->TeamSummaryTxt = menu_kit::Label(content, "Summary", TopLeft(380, 16, 384, 34), "", 20,
                                             palette::kGold, engine::TextAlign::Right);
    menu_kit::Label(content, "Subtitle", TopLeft(16, 54, 750, 26),
                    "Each Diva in the team acts in battle at the wave on her card.", 17,
                    palette::kTextDim, engine::TextAlign::Left);
    // Slots are pushed in index order, so a slot's position in DivaSlots equals its BtnID. Code
    // that looks a slot up by either number depends on this.
    for (int i = 0; i < diva_rules::kTeamSlots; ++i) {
        screen->DivaSlots.push_back(BuildSlot(content, i, screen));
    }
    screen->FusionBtn =
        menu_kit::Button(content, "Fusion", TopLeft(12, 538, 200, 52), "Fusion", kFusionViolet, 22);
    screen->GiftBtn = menu_kit::Button(content, "DailyGift", TopLeft(224, 538, 200, 52),
                                       "Daily Gift", kGiftGold, 22);
    // The gift button starts hidden, while Fusion and Help beside it are there from the start. Its
    // place in the row is fixed, so the neighbours don't move when it appears.
    screen->GiftBtn->Owner()->SetActive(false);
    screen->HelpBtn =
        menu_kit::Button(content, "Help", TopLeft(436, 538, 56, 52), "?", palette::kButton, 26);
    menu_kit::Label(content, "ScrollHint", TopLeft(16, 604, 750, 26),
                    "Every Diva you own is listed below; scroll down to see them all.", 16,
                    palette::kTextDim, engine::TextAlign::Left);
    menu_kit::Picture(content, "Rule", TopLeft(12, 644, 756, 2), palette::kBorder, "white");
    screen->CollectionTxt =
        menu_kit::Label(content, "Collection", TopLeft(16, 656, 500, 32), "COLLECTION", 22,
                        palette::kText, engine::TextAlign::Left);
}

// ---- the list cell ---------------------------------------------------------------------------

engine::SceneObject* BuildCellTemplate(engine::SceneObject* holder) {
    // The frame picture is the cell's root, so the button on it takes touches over the whole cell
    // and the frame art can be changed through FrameBg. The pivot is the centre, so a cell's
    // position means its middle and not its corner, unlike the boxes made with TopLeft.
    engine::ui::Image* frame =
        menu_kit::Picture(holder, "DivaCell", Box::At(kTopLeft, {0, 0}, kCellSize, kCentre),
                          engine::Color(1.0f), diva_rules::FrameName(0), true);
    engine::SceneObject* root = frame->Owner();
    auto* cell = root->AddComponent<ListDivaItem>();
    cell->ThisBtn = root->AddComponent<engine::ui::Button>();
    cell->FrameBg = frame;
    cell->DivaImage = menu_kit::Picture(root, "Picture", Box::At({0.5f, 1}, {0, -62}, {112, 112}),
                                        engine::Color(1.0f), "res_divaangel");
    cell->NameTxt = menu_kit::Label(root, "Name", Box::At({0.5f, 0}, {0, 32}, {170, 20}), "", 15,
                                    palette::kText);
    cell->LvlTxt = menu_kit::Label(root, "Level", Box::At({0, 0}, {28, 14}, {80, 18}, {0, 0.5f}),
                                   "Lv.1", 14, palette::kTextDim, engine::TextAlign::Left);
    cell->PowerTxt = menu_kit::Label(root, "Power", Box::At({1, 0}, {-28, 14}, {80, 18}, {1, 0.5f}),
                                     "+3%", 14, palette::kGold, engine::TextAlign::Right);
    // The NEW badge sits at the top left and the TEAM badge at the top right, so both can show at
    // once. Each one is hidden as a whole, and its text goes with it because it is a child.
    engine::SceneObject* badge =
        menu_kit::Picture(root, "New", TopLeft(8, 8, 48, 22), palette::kGold, "square")->Owner();
    menu_kit::Label(badge, "Text", Box::Fill(), "NEW", 13, {0.1f, 0.07f, 0.0f, 1.0f});
    cell->NewObject = Hidden(badge);
    engine::SceneObject* team =
        menu_kit::Picture(root, "InTeam", Box::At({1, 1}, {-8, -8}, {58, 22}, {1, 1}),
                          palette::kGreen, "square")
            ->Owner();
    menu_kit::Label(team, "Text", Box::Fill(), "TEAM", 13, {0.02f, 0.12f, 0.05f, 1.0f});
    cell->CheckImage = Hidden(team);
    // Picked for fusion: the cell lit in cyan with a bright edge and a tick.
    engine::SceneObject* selected =
        menu_kit::Picture(root, "Selected", Box::Fill(), {0.3f, 0.85f, 1.0f, 0.16f}, "white")
            ->Owner();
    Edges(selected, palette::kCyan, 4.0f);
    // The tick takes the same corner as the TEAM badge and is created later, so it lies over the
    // badge when a team member is picked.
    engine::SceneObject* tick =
        menu_kit::Picture(selected, "Tick", Box::At({1, 1}, {-8, -8}, {30, 30}, {1, 1}),
                          palette::kCyan, "circle")
            ->Owner();
    menu_kit::Label(tick, "Text", Box::Fill(), "\u2713", 20, {0.02f, 0.1f, 0.16f, 1.0f});
    cell->ActiveSelect = Hidden(selected);
    // Created after everything else in the cell so that it darkens the frame, picture, texts and
    // marks together.
    cell->BlackCover =
        Hidden(menu_kit::Picture(root, "Cover", Box::Fill(), kCover, "square")->Owner());
    // The root itself is left active. The caller puts it under a hidden holder, and that is what
    // keeps the template off the screen.
    return root;
}

// ---- the detail popup ------------------------------------------------------------------------

DivaDetailPopup* BuildDetailPopup(engine::SceneObject* side, DivasSceneControl* screen) {
    engine::SceneObject* root = menu_kit::Panel(side, "DivaDetail", Box::Fill(), kSideFill);
    // The component sits on the popup's root, the same object that is switched off at the end, so
    // showing or hiding the root takes the component with it.
    auto* popup = root->AddComponent<DivaDetailPopup>();
    popup->parrent = screen;
    popup->Closebtn = menu_kit::Button(root, "Close", Box::At({1, 1}, {-36, -30}, {52, 44}), "X",
                                       {0.42f, 0.18f, 0.24f, 1.0f}, 24);

    popup->FrameBg = menu_kit::Picture(root, "Frame", TopLeft(18, 18, 190, 190),
                                       engine::Color(1.0f), diva_rules::FrameName(0), true);
    // The button goes on the frame and not on the picture inside it, so the border reacts to a
    // touch as well.
    popup->AvataBtn = popup->FrameBg->Owner()->AddComponent<engine::ui::Button>();
    popup->DivaImage = menu_kit::Picture(popup->FrameBg->Owner(), "Picture", Box::Fill(12),
                                         engine::Color(1.0f), "res_divaangel");
    // The flash has the same rectangle as the portrait frame and comes after it, so it plays on
    // top. The negative inset lets the glow reach 30 units beyond the frame on each side.
    engine::SceneObject* flash = menu_kit::Node(root, "LevelUpFx", TopLeft(18, 18, 190, 190));
    menu_kit::Picture(flash, "Glow", Box::Fill(-30), {1.0f, 0.85f, 0.4f, 0.9f}, "glow");
    menu_kit::Label(flash, "Text", Box::Fill(), "LEVEL UP!", 30, palette::kGold);
    auto* flashFx = flash->AddComponent<UiFxBurst>();
    flashFx->startScale = 0.7f;
    flashFx->endScale = 1.15f;
    flashFx->seconds = 0.9f;
    // Hidden until the popup wants the effect, as is the heart effect further down. Both carry a
    // UiFxBurst with their own scales; this one also sets its length, the heart sets a rise
    // instead.
    popup->RankUpFx = Hidden(flash);

    popup->NameAngel = menu_kit::Label(root, "Name", TopLeft(226, 22, 260, 34), "", 26,
                                       palette::kText, engine::TextAlign::Left);
    popup->RareTxt = menu_kit::Label(root, "Rarity", TopLeft(226, 58, 260, 26), "", 20,
                                     palette::kText, engine::TextAlign::Left);
    popup->LvTxt = menu_kit::Label(root, "Level", TopLeft(226, 88, 260, 28), "", 22, palette::kText,
                                   engine::TextAlign::Left);
    popup->WaveTxt = menu_kit::Label(root, "Wave", TopLeft(226, 118, 300, 26), "", 18,
                                     palette::kCyan, engine::TextAlign::Left);
    popup->DamageTxt = menu_kit::Label(root, "Attack", TopLeft(226, 148, 300, 28), "", 21,
                                       palette::kGold, engine::TextAlign::Left);
    popup->UpTxt = menu_kit::Label(root, "PerLevel", TopLeft(226, 176, 300, 24), "", 16,
                                   palette::kTextDim, engine::TextAlign::Left);

    // The heart bar, the player's hearts and the feed buttons.
    engine::ui::Image* track = menu_kit::Picture(root, "HeartBar", TopLeft(18, 222, 330, 26),
                                                 {0.12f, 0.12f, 0.24f, 1.0f}, "white");
    // A plain image serves as the bar. It has to be of the Filled type with a horizontal method,
    // so that a fill amount cuts it off along its width; the value text is created after it and
    // stays readable on top.
    popup->ExpSlider = menu_kit::Picture(track->Owner(), "Fill", Box::Fill(2), kHeartPink, "white");
    popup->ExpSlider->SetType(engine::ui::ImageType::Filled);
    popup->ExpSlider->SetFillMethod(engine::ui::FillMethod::Horizontal);
    popup->ExpTxt = menu_kit::Label(track->Owner(), "Value", Box::Fill(), "", 16, palette::kText);
    menu_kit::Picture(root, "HeartIcon", TopLeft(364, 218, 34, 34), engine::Color(1.0f),
                      "res_heart");
    popup->HeartNumtxt = menu_kit::Label(root, "Hearts", TopLeft(402, 220, 130, 30), "x0", 20,
                                         kHeartPink, engine::TextAlign::Left);
    // The button is made without a caption and gets a label of its own, because the popup needs a
    // handle to the text in order to change it. The Assign button below is built the same way for
    // the same reason.
    popup->x1Btn = menu_kit::Button(root, "Amount", TopLeft(18, 260, 84, 48), "", palette::kButton);
    popup->X1Txt =
        menu_kit::Label(popup->x1Btn->Owner(), "Text", Box::Fill(), "x1", 22, palette::kText);
    popup->LevelGiftBtn =
        menu_kit::Button(root, "Feed", TopLeft(114, 260, 234, 48), "", {0.55f, 0.2f, 0.4f, 1.0f});
    menu_kit::Picture(popup->LevelGiftBtn->Owner(), "Icon", Box::At({0, 0.5f}, {34, 0}, {32, 32}),
                      engine::Color(1.0f), "res_heart");
    // The text begins 56 from the left to clear the heart icon, which is 32 wide around x 34 and
    // so ends at 50.
    menu_kit::Label(popup->LevelGiftBtn->Owner(), "Text", Box::Span({0, 0}, {1, 1}, {56, 0}),
                    "Feed hearts", 21, palette::kText, engine::TextAlign::Left);
    engine::SceneObject* heart =
        menu_kit::Picture(root, "HeartFx", TopLeft(212, 250, 44, 44), kHeartPink, "res_heart")
            ->Owner();
    auto* heartFx = heart->AddComponent<UiFxBurst>();
    heartFx->startScale = 0.8f;
    heartFx->endScale = 1.5f;
    heartFx->rise = 60.0f;
    popup->HeartFx = Hidden(heart);

    // The four ability lines.
    menu_kit::Label(root, "AbilitiesTitle", TopLeft(18, 318, 300, 24), "ABILITIES", 18,
                    palette::kTextDim, engine::TextAlign::Left);
    // Rows are 42 apart and 38 high, which gives y 344, 386, 428 and 470 with gaps of 4. Both
    // lists grow by one on each pass, so the same index reaches the lock and the text of one
    // ability.
    for (int i = 0; i < 4; ++i) {
        const float y = 344.0f + static_cast<float>(i) * 42.0f;
        menu_kit::Picture(root, Concat("AbilityBack", i + 1), TopLeft(18, y, 514, 38), kLineBack,
                          "white");
        // An offset of 7 centres the 24 high icon in the 38 high row. The text starts at x 60,
        // past the icon's right edge at 50, so a line doesn't shift when its lock is shown or
        // hidden.
        popup->ListLockIcon.push_back(menu_kit::Picture(root, Concat("Lock", i + 1),
                                                        TopLeft(26, y + 7, 24, 24),
                                                        palette::kTextDim, "icon_lock")
                                          ->Owner());
        engine::ui::Text* line =
            menu_kit::Label(root, Concat("Ability", i + 1), TopLeft(60, y, 466, 38), "", 16,
                            palette::kText, engine::TextAlign::Left);
        line->SetWrap(true);
        popup->ListAbilitytxt.push_back(line);
    }

    // Assign and Dismiss are anchored to the bottom corners, not placed by TopLeft, so they stay
    // at the lower edge whatever height the side column has.
    popup->AssignBtn = menu_kit::Button(
        root, "Assign", Box::At({0, 0}, {18, 16}, {250, 52}, {0, 0}), "", palette::kGreen);
    popup->AssignTxt = menu_kit::Label(popup->AssignBtn->Owner(), "Text", Box::Fill(), "Assign", 22,
                                       palette::kText);
    popup->Dismissbtn = menu_kit::Button(
        root, "Dismiss", Box::At({1, 0}, {-18, 16}, {170, 52}, {1, 0}), "Dismiss", kDismissRed, 22);
    root->SetActive(false);
    return popup;
}

// ---- the fusion popup ------------------------------------------------------------------------

FusionItemBtn* BuildFusionCell(engine::SceneObject* parent, const std::string& name, const Box& box,
                               bool result) {
    // The border is a full rectangle and the dark back is laid over it with an inset of 4, so only
    // a thin rim of the border's colour remains. Recolouring FrameBorder therefore tints just the
    // rim.
    engine::ui::Image* border = menu_kit::Picture(parent, name, box, {0, 0, 0, 1}, "white", true);
    auto* cell = border->Owner()->AddComponent<FusionItemBtn>();
    cell->ThisBtn = border->Owner()->AddComponent<engine::ui::Button>();
    cell->FrameBorder = border;
    // One builder makes both kinds of cell: the result cell gets both flags set, the three
    // material cells neither. The plus and the star are built in either case, so both handles are
    // always filled.
    cell->IsResult = result;
    cell->IsStar = result;
    cell->ListColor = RarityColors();
    menu_kit::Picture(border->Owner(), "Back", Box::Fill(4), {0.06f, 0.08f, 0.16f, 1.0f}, "white");
    cell->xImage =
        menu_kit::Label(border->Owner(), "Plus", Box::Fill(), "+", 60, {0.4f, 0.5f, 0.7f, 0.6f})
            ->Owner();
    cell->StarImage = menu_kit::Picture(border->Owner(), "Star", Box::Fill(30),
                                        {1.0f, 0.85f, 0.35f, 0.45f}, "icon_star")
                          ->Owner();
    cell->ImageDiva = menu_kit::Picture(border->Owner(), "Picture", Box::Fill(6),
                                        engine::Color(1.0f), "res_divaangel");
    // Only the image's object is switched off, so an empty cell shows its marks and not the
    // default picture.
    cell->ImageDiva->Owner()->SetActive(false);
    return cell;
}

PopupFusionControl* BuildFusionPopup(engine::SceneObject* side, DivasSceneControl* screen) {
    engine::SceneObject* root = menu_kit::Panel(side, "DivaFusion", Box::Fill(), kSideFill);
    auto* popup = root->AddComponent<PopupFusionControl>();
    popup->Parrent = screen;
    menu_kit::Label(root, "Title", TopLeft(20, 18, 500, 40), "FUSION", 30, palette::kViolet,
                    engine::TextAlign::Left);
    engine::ui::Text* text = menu_kit::Label(
        root, "Text", TopLeft(20, 62, 510, 72),
        "Pick three Divas of one picture and rarity from the list. They become one Diva a "
        "rarity higher, with the first one's abilities.",
        17, palette::kTextDim, engine::TextAlign::Left, engine::TextVerticalAlign::Top);
    text->SetWrap(true);
    for (int i = 0; i < 3; ++i) {
        // The cells start at x 35, 205 and 375. The middle one is centred on 275, as are the arrow
        // and the result cell below, so moving one of them means moving the others.
        const float x = 30.0f + static_cast<float>(i) * 170.0f;
        // The push order is the order from left to right. The text above promises the first Diva's
        // abilities to the result, so the first cell should stay the leftmost.
        popup->ListMaterialBtn.push_back(
            BuildFusionCell(root, Concat("Material", i + 1), TopLeft(x + 5, 140, 140, 140), false));
    }
    menu_kit::Label(root, "Arrow", TopLeft(225, 284, 100, 44), "\u25BC", 34, palette::kViolet);
    popup->ResultBtn = BuildFusionCell(root, "Result", TopLeft(190, 330, 170, 170), true);

    popup->FusionBtn = menu_kit::Button(root, "Fuse", Box::At({0, 0}, {18, 16}, {250, 52}, {0, 0}),
                                        "Fuse", palette::kGreen, 24);
    // An opaque cover over the button hides its green face and its caption and shows "Pick 3"
    // instead. It is a child of the button, and FusionImage is the handle for taking it away.
    engine::SceneObject* cover =
        menu_kit::Picture(popup->FusionBtn->Owner(), "NotReady", Box::Fill(),
                          {0.16f, 0.18f, 0.26f, 1.0f}, "square")
            ->Owner();
    menu_kit::Label(cover, "Text", Box::Fill(), "Pick 3", 22, palette::kTextDim);
    popup->FusionImage = cover;
    popup->CancelBtn =
        menu_kit::Button(root, "Cancel", Box::At({1, 0}, {-18, 16}, {200, 52}, {1, 0}), "Cancel",
                         palette::kButton, 22);
    root->SetActive(false);
    return popup;
}

// ---- the side card and the dialogs -----------------------------------------------------------

void BuildSideCard(engine::SceneObject* side) {
    engine::SceneObject* card = menu_kit::Panel(side, "TeamCard", Box::Fill(), palette::kPanel);
    // Three Divas side by side, the middle one in front.
    const struct {
        // The middle picture comes last in the table so that it is drawn over its neighbours.
        // Their inner edges are at 55 from the centre and its own edge is at 88, so it overlaps
        // each of them by 33.
        int picture;
        float x;
        float size;
    } trio[] = {{21, -130, 150}, {44, 130, 150}, {3, 0, 176}};
    for (const auto& diva : trio) {
        menu_kit::Picture(card, Concat("Diva", diva.picture),
                          Box::At({0.5f, 1}, {diva.x, -122}, {diva.size, diva.size}),
                          engine::Color(1.0f), diva_rules::PictureName(diva.picture));
    }
    menu_kit::Label(card, "Title", Box::At({0.5f, 1}, {0, -240}, {480, 36}), "YOUR DIVAS", 26,
                    palette::kText);
    const char* lines[] = {
        "Tap a Diva to see her abilities and feed her hearts.",
        "Press Assign, then a slot, to put her in the team.",
        "At her wave she lends every tower her attack bonus.",
        "Three alike fuse into one of a higher rarity.",
    };
    // The count is written out here and must match the number of strings in lines. The lines are
    // 52 apart and 48 high, so a text may wrap to a second row without touching the next.
    for (int i = 0; i < 4; ++i) {
        engine::ui::Text* line = menu_kit::Label(
            card, Concat("Line", i + 1),
            Box::At({0.5f, 1}, {0, -300 - 52.0f * static_cast<float>(i)}, {480, 48}), lines[i], 18,
            palette::kTextDim);
        line->SetWrap(true);
    }
}

engine::SceneObject* BuildHelp(engine::SceneObject* panel) {
    engine::SceneObject* dialog = menu_kit::Dialog(panel, "DivaHelp", {760, 470}, "Diva Angels");
    // The dialog's parent is the cover behind it. The cover is what gets hidden, closed and
    // returned, since switching off the dialog alone would leave the cover lying over the panel.
    engine::SceneObject* cover = dialog->Parent();
    const char* lines[] = {
        "Rarity: Common, Rare, Epic, Legendary, Divine. A Diva has four abilities; her rarity "
        "opens as many of them (a Common Diva has none open).",
        "Battle: at her wave a team Diva adds her attack bonus to every tower, and her open "
        "abilities add their buffs, gold or towers.",
        "Hearts level a Diva up to level 10; each level raises her attack bonus.",
        "Economy abilities of the team pay a gift once a day. A dismissed Diva returns coins "
        "and hearts.",
    };
    for (int i = 0; i < 4; ++i) {
        engine::ui::Text* line = menu_kit::Label(
            dialog, Concat("Line", i + 1),
            Box::At({0.5f, 1}, {0, -100 - 80.0f * static_cast<float>(i)}, {680, 74}), lines[i], 18,
            palette::kText, engine::TextAlign::Left);
        line->SetWrap(true);
    }
    menu_kit::CloseButton(dialog, cover);
    cover->SetActive(false);
    return cover;
}

void BuildGiftPopup(engine::SceneObject* panel, DivasSceneControl* screen) {
    engine::SceneObject* dialog =
        menu_kit::Dialog(panel, "DivaGift", {700, 380}, "Daily Diva Gift");
    engine::SceneObject* cover = dialog->Parent();
    menu_kit::Label(dialog, "Subtitle", Box::At({0.5f, 1}, {0, -80}, {620, 28}),
                    "What your team's Divas brought today", 18, palette::kTextDim);
    // The order matters: views are pushed to ListRewardImage in this order, so index 0 is coins, 1
    // gems, 2 the tower fragments' picture and 3 hearts. Reordering the icons alone would put
    // amounts under the wrong picture.
    const char* icons[] = {"res_coins", "res_gems", "res_profragmenttower", "res_heart"};
    // A row that closes up around the rewards shown.
    engine::SceneObject* row = menu_kit::Node(dialog, "Rewards", Box::Centre({0, 10}, {620, 130}));
    auto* layout = row->AddComponent<engine::ui::HorizontalLayoutGroup>();
    // All four views take 4 * 130 + 3 * 20 = 580 of the row's 620. With two of them shown, the
    // pair is 280 wide and stands in the middle.
    layout->SetSpacing(20);
    layout->SetAlignment(engine::ui::ChildAlignment::MiddleCenter);
    for (int i = 0; i < 4; ++i) {
        // The position of zero is only a start value, because the layout group places the views.
        // Their size is what it works with.
        engine::SceneObject* view =
            menu_kit::Picture(row, Concat("Reward", i + 1), Box::Centre({0, 0}, {130, 130}),
                              palette::kPanel, "square")
                ->Owner();
        // The amount is the view's first child, ahead of its picture.
        menu_kit::Label(view, "Amount", Box::At({0.5f, 0}, {0, 20}, {126, 28}), "x0", 20,
                        palette::kText);
        menu_kit::Picture(view, "Icon", Box::At({0.5f, 1}, {0, -48}, {64, 64}), engine::Color(1.0f),
                          icons[i]);
        screen->ListRewardImage.push_back(view);
    }
    screen->CollectGift = menu_kit::Button(
        dialog, "Collect", Box::At({0.5f, 0}, {0, 52}, {240, 60}), "Collect", palette::kGreen, 24);
    menu_kit::CloseButton(dialog, cover);
    cover->SetActive(false);
    screen->popupDivaGift = cover;
}

void BuildFirstOpenPopup(engine::SceneObject* panel, DivasSceneControl* screen) {
    engine::SceneObject* dialog =
        menu_kit::Dialog(panel, "DivaWelcome", {680, 420}, "Diva Angels join you");
    engine::SceneObject* cover = dialog->Parent();
    menu_kit::Picture(dialog, "Wings", Box::Centre({0, 40}, {150, 150}), engine::Color(1.0f),
                      "res_divaangel_big");
    engine::ui::Text* text = menu_kit::Label(
        dialog, "Text", Box::Centre({0, -78}, {600, 56}),
        "Two Divas wait to join your fleet: an Epic Diva and one more.", 19, palette::kText);
    text->SetWrap(true);
    // Unlike the help and gift dialogs, this one is given no close button here, so Collect is the
    // one button this builder offers.
    screen->CollectFirstGift = menu_kit::Button(
        dialog, "Collect", Box::At({0.5f, 0}, {0, 52}, {240, 60}), "Collect", palette::kGreen, 24);
    cover->SetActive(false);
    screen->PopupFirstOpenDiva = cover;
}

PopupDismiss* BuildDismissPopup(engine::SceneObject* panel, DivasSceneControl* screen) {
    // The dialog's own title is left empty, and the popup gets a separate label through TxtTitle.
    // That gives the component a handle to the heading.
    engine::SceneObject* dialog = menu_kit::Dialog(panel, "DivaDismiss", {600, 380}, "");
    engine::SceneObject* cover = dialog->Parent();
    // The component sits on the cover, not on the dialog, so that its own object is the one to
    // switch for showing and hiding the whole popup.
    auto* popup = cover->AddComponent<PopupDismiss>();
    popup->Parrent = screen;
    popup->TxtTitle = menu_kit::Label(dialog, "Title", Box::At({0.5f, 1}, {0, -34}, {480, 44}),
                                      "Dismiss this Diva?", 30, palette::kText);
    popup->DetailTxt = menu_kit::Label(dialog, "Text", Box::At({0.5f, 1}, {0, -86}, {520, 30}),
                                       "She leaves for good. You get back:", 19, palette::kTextDim);
    menu_kit::Picture(dialog, "CoinIcon", Box::Centre({-170, 20}, {46, 46}), engine::Color(1.0f),
                      "res_coins");
    popup->GoldTxt = menu_kit::Label(dialog, "Coins", Box::Centre({-70, 20}, {150, 36}), "x0", 24,
                                     palette::kGold, engine::TextAlign::Left);
    menu_kit::Picture(dialog, "HeartIcon", Box::Centre({60, 20}, {46, 46}), engine::Color(1.0f),
                      "res_heart");
    popup->HeartTxt = menu_kit::Label(dialog, "Hearts", Box::Centre({160, 20}, {150, 36}), "x0", 24,
                                      kHeartPink, engine::TextAlign::Left);
    popup->DismissBtn = menu_kit::Button(
        dialog, "Dismiss", Box::At({0.5f, 0}, {-120, 56}, {210, 60}), "Dismiss", kDismissRed, 24);
    // Cancel is handed to the popup component instead of using menu_kit::CloseButton, so the
    // component handles both answers. The buttons are 210 wide at 120 either side of the centre,
    // which leaves 30 between them.
    popup->CancelBtn = menu_kit::Button(dialog, "Cancel", Box::At({0.5f, 0}, {120, 56}, {210, 60}),
                                        "Cancel", palette::kButton, 24);
    cover->SetActive(false);
    return popup;
}

}  // namespace

// Covers the component classes declared for this screen that the builders above attach, each under
// its class name. A new component class used by a builder belongs in this list as well.
void RegisterDivaComponents(engine::ComponentRegistry& registry) {
    registry.Register<DivasSceneControl>("DivasSceneControl");
    registry.Register<DivaSlotItem>("DivaSlotItem");
    registry.Register<ListDivaItem>("ListDivaItem");
    registry.Register<DivaDetailPopup>("DivaDetailPopup");
    registry.Register<PopupDismiss>("PopupDismiss");
    registry.Register<PopupFusionControl>("PopupFusionControl");
    registry.Register<FusionItemBtn>("FusionItemBtn");
    registry.Register<UiFxBurst>("UiFxBurst");
}

// Without a Divas panel in the scene nothing is built. The panel's own title is hidden because the
// team band brings its own heading. The screen component has to exist before any builder runs,
// since they write their handles straight into it.
void AddDivasToMenuScene(MenuSceneObjects& scene) {
    engine::SceneObject* panel = scene.tabPanels[static_cast<size_t>(MenuTab::Divas)];
    if (panel == nullptr) return;
    if (engine::SceneObject* title = panel->FindChild("Title")) title->SetActive(false);
    auto* screen = panel->AddComponent<DivasSceneControl>();
    const DivaBook& book = DivaBook::Shipped();
    screen->DivaNames = book.DivaNames;
    screen->DivaAbDetail = book.DivaAbDetail;

    // Left: the page that scrolls, team band on top and the list below it.
    engine::ui::Image* view = menu_kit::Picture(
        panel, "DivaScroll", Box::Span({0, 0}, {0, 1}, {12, 8}, {12 + kColumnWidth, -8}),
        {0.03f, 0.05f, 0.11f, 0.55f}, "white", true);
    auto* scroll = view->Owner()->AddComponent<engine::ui::ScrollView>();
    scroll->SetViewport(view->Rect());
    scroll->SetHorizontal(false);
    scroll->SetScrollSensitivity(60.0f);
    // Anchored and pivoted at the top, so extra height extends the content downward and the team
    // band stays in place. It starts just tall enough for the part above the list; ContentUiSize
    // is the screen's handle for resizing it.
    engine::SceneObject* content = menu_kit::Node(
        view->Owner(), "Content",
        Box::At({0.5f, 1}, {0, 0}, {kColumnWidth, DivasSceneControl::kListTop}, {0.5f, 1}));
    scroll->SetContent(engine::ui::RectTransform::Of(content));
    screen->ItemScroll = scroll;
    screen->ContentUiSize = engine::ui::RectTransform::Of(content);
    BuildTeamBand(content, screen);
    screen->ContentListDiva =
        menu_kit::Node(content, "List", TopLeft(0, DivasSceneControl::kListTop, kColumnWidth, 10));
    // The hidden holder lies outside the scrolled content, so the template neither shows nor takes
    // up room in the list.
    engine::SceneObject* holder = Hidden(menu_kit::Node(panel, "DivaTemplates", Box::Fill()));
    screen->ListDivaItemPrefab = BuildCellTemplate(holder);

    // Right: the side column, where the detail and fusion popups open over the team card.
    engine::SceneObject* side =
        menu_kit::Node(panel, "DivaSide", Box::Span({0, 0}, {1, 1}, {kSideLeft, 8}, {-12, -8}));
    // The card must come first: both popups fill the same side column and are created after it, so
    // an open popup covers it and a closed one reveals it again.
    BuildSideCard(side);
    screen->PopupDivaAngel = BuildDetailPopup(side, screen);
    screen->FusionPopup = BuildFusionPopup(side, screen);

    // The dialogs cover the panel (the bars stay in reach).
    screen->helpBg = BuildHelp(panel);
    BuildGiftPopup(panel, screen);
    BuildFirstOpenPopup(panel, screen);
    screen->_PopupDismiss = BuildDismissPopup(panel, screen);
}
