/*
 * Builds the widgets the hangar scenes share: selection rings, star rows, a scrolling list, the
 * template of a unit row and the buttons laid over a row. Each builder hangs its objects under the
 * given parent and hands back pointers to the parts that change later. Parts that depend on state
 * start inactive, so the code using them switches them on. The row template and the button frame
 * share the band measures below, which is how the frame's band lands on the row's level text.
 */
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "hangar/hangar_scene_parts.h"
#include "hangar/my_tower_list_item.h"
#include "menu/menu_kit.h"

using menu_kit::Box;
namespace palette = menu_kit::palette;

namespace hangar_scene {

namespace {

// Both the level text of a row and the button band are placed from these two: their centre lies 6
// + 19 = 25 units above the row's bottom edge. Change them here, not in one builder, or the band
// stops covering the text.
constexpr float kBandHeight = 38.0f;
constexpr float kBandMargin = 6.0f;
constexpr float kRingGap = 3.0f;
constexpr float kRingWidth = 3.0f;
constexpr float kRingGlow = 8.0f;
const engine::Color kVeil{0.02f, 0.03f, 0.08f, 0.45f};
const engine::Color kUseFace{0.2f, 0.62f, 0.36f, 1.0f};
const engine::Color kBuyFace{0.12f, 0.45f, 0.62f, 1.0f};
const engine::Color kLockFace{0.34f, 0.2f, 0.26f, 1.0f};

// Returns the background's object; the text is its child, so switching that one object hides or
// shows both.
engine::SceneObject* Pill(engine::SceneObject* parent, const std::string& name, const Box& box,
                          const std::string& text, const engine::Color& face, float fontSize) {
    engine::ui::Image* pill = menu_kit::Picture(parent, name, box, face, "square");
    menu_kit::Label(pill->Owner(), "Text", Box::Fill(1), text, fontSize, palette::kText);
    return pill->Owner();
}

}  // namespace

engine::SceneObject* SelectionRing(engine::SceneObject* parent, float cornerRadius) {
    // An edge and a glow with nothing inside, so what it rings reads as it does unselected.
    engine::ui::Image* ring =
        menu_kit::Picture(parent, "Select", Box::Fill(-kRingGap), {0.0f, 0.0f, 0.0f, 0.0f}, "");
    // The ring lies 3 units outside its parent, so its radius grows by the same 3 to keep the
    // corners parallel: a parent radius of 10 gives 13.
    ring->SetCornerRadius(cornerRadius + kRingGap);
    ring->SetBorderWidth(kRingWidth);
    ring->SetBorderColor(kHighlight);
    ring->SetShadowSize(kRingGlow);
    ring->SetShadowColor({kHighlight.r, kHighlight.g, kHighlight.b, 0.35f});
    ring->Owner()->SetActive(false);
    return ring->Owner();
}

// Returns the bright stars from left to right, still inactive; a rating is shown by activating the
// first few. When `dark` is given, one dim star per place is appended to it without clearing it
// first, and those stay active as the empty places. A count of 0 gives an empty result.
std::vector<engine::SceneObject*> Stars(engine::SceneObject* parent, const std::string& name,
                                        glm::vec2 anchor, glm::vec2 at, int count, float size,
                                        std::vector<engine::SceneObject*>* dark) {
    engine::SceneObject* row = menu_kit::Node(
        parent, name, Box::At(anchor, at, {size * 1.1f * static_cast<float>(count), size}));
    std::vector<engine::SceneObject*> lit;
    const float step = size * 1.1f;
    // Centres the row on its middle: 3 stars of size 20 step by 22 and stand at -22, 0 and 22.
    const float first = -step * static_cast<float>(count - 1) * 0.5f;
    for (int i = 0; i < count; ++i) {
        const glm::vec2 place{first + step * static_cast<float>(i), 0.0f};
        if (dark != nullptr) {
            dark->push_back(
                menu_kit::Picture(row, std::string("Slot").append(std::to_string(i + 1)),
                                  Box::Centre(place, {size, size}), kStarDark, "icon_star")
                    ->Owner());
        }
        engine::SceneObject* star =
            menu_kit::Picture(row, std::string("Star").append(std::to_string(i + 1)),
                              Box::Centre(place, {size, size}), palette::kGold, "icon_star")
                ->Owner();
        star->SetActive(false);
        lit.push_back(star);
    }
    return lit;
}

// Nests list, viewport and content, and wires the last two into the scroll view. Rows belong under
// `content`, whose height is left at zero for the code that fills it to set.
ScrollList VerticalList(engine::SceneObject* parent, const std::string& name, const Box& box) {
    ScrollList out;
    // The list takes the pointer everywhere in its box, so a drag between rows scrolls too.
    engine::ui::Image* area =
        menu_kit::Picture(parent, name, box, {0.0f, 0.0f, 0.0f, 0.0f}, "white", true);
    out.list = area->Owner();
    auto* view = out.list->AddComponent<engine::ui::ScrollView>();
    view->SetHorizontal(false);
    view->SetVertical(true);
    out.viewport = menu_kit::Node(out.list, "Viewport", Box::Fill());
    out.content =
        menu_kit::Node(out.viewport, "Content", Box::Span({0, 1}, {1, 1}, {0, 0}, {0, 0}));
    auto* content = engine::ui::RectTransform::Of(out.content);
    // With the pivot on the top edge, added height extends downwards and the first row stays at
    // the top.
    content->SetPivot({0.5f, 1.0f});
    content->SetAnchoredPosition({0.0f, 0.0f});
    content->SetSizeDelta({0.0f, 0.0f});
    view->SetContent(content);
    view->SetViewport(engine::ui::RectTransform::Of(out.viewport));
    return out;
}

// One template serves towers, ships and pilots: their pictures share one box and their names
// another, with the tower variant active at first. Code showing another kind must hide the tower's
// parts as it shows its own, or they overlap. The root is left inactive so the template itself
// isn't seen.
engine::SceneObject* UnitRowTemplate(engine::SceneObject* templates, const std::string& name,
                                     glm::vec2 size, float pictureSize) {
    engine::SceneObject* root =
        menu_kit::Panel(templates, name, Box::Centre({0, 0}, size), palette::kPanelRaised);
    auto* row = root->AddComponent<MyTowerListItem>();
    row->Btn = root->AddComponent<engine::ui::Button>();
    const auto* face = root->GetComponent<engine::ui::Image>();
    row->SelectObject = SelectionRing(root, face != nullptr ? face->CornerRadius() : 0.0f);

    // Measured down from the top edge: a picture of 100 is centred at -58, leaving an 8 unit
    // margin above it. The name below is centred at -121 and, being 26 high, starts right where
    // the picture ends.
    const float pictureY = -8.0f - pictureSize * 0.5f;
    const Box picture = Box::At({0.5f, 1.0f}, {0, pictureY}, {pictureSize, pictureSize});
    row->TowerImage = menu_kit::Picture(root, "Picture", picture, engine::Color(1.0f));
    row->ImgSpaceship = menu_kit::Picture(root, "ShipPicture", picture, engine::Color(1.0f));
    row->PilotImage = menu_kit::Picture(root, "PilotPicture", picture, engine::Color(1.0f));
    row->ImgSpaceship->Owner()->SetActive(false);
    row->PilotImage->Owner()->SetActive(false);
    // Created after the three pictures and in the same box, so it dims whichever of them is
    // showing.
    row->LockIcon = menu_kit::Picture(root, "LockVeil", picture, kVeil, "square");
    row->LockIcon->Owner()->SetActive(false);
    engine::ui::Image* glow = menu_kit::Picture(
        root, "BuyFx",
        Box::At({0.5f, 1.0f}, {0, pictureY}, {pictureSize * 1.5f, pictureSize * 1.5f}),
        {0.6f, 0.95f, 1.0f, 1.0f}, "glow");
    glow->Owner()->SetActive(false);
    row->BuyFx = glow->Owner();

    const float nameY = -8.0f - pictureSize - 13.0f;
    const Box nameBox = Box::At({0.5f, 1.0f}, {0, nameY}, {size.x - 10.0f, 26});
    row->NameTxt = menu_kit::Label(root, "Name", nameBox, "", 18, palette::kText);
    row->txtSpaceShip = menu_kit::Label(root, "ShipName", nameBox, "", 18, palette::kText);
    row->txtSpaceShip->Owner()->SetActive(false);
    row->LvTxt = menu_kit::Label(
        root, "Level",
        Box::At({0.5f, 0.0f}, {0, kBandMargin + kBandHeight * 0.5f}, {size.x - 20.0f, kBandHeight}),
        "---", 17, palette::kTextDim);
    row->CheckUsedIcon = Pill(root, "InUse", Box::At(kTopLeft, {8, -8}, {62, 20}, kTopLeft),
                              "IN USE", palette::kGreen, 12);
    row->CheckUsedIcon->SetActive(false);
    row->NewObject = Pill(root, "New", Box::At({1, 1}, {-8, -8}, {46, 20}, {1, 1}), "NEW",
                          {0.85f, 0.55f, 0.1f, 1.0f}, 12);
    row->NewObject->SetActive(false);
    root->SetActive(false);
    return root;
}

// `rowSize` must be the size of the row the frame is laid over, or the band and buttons miss their
// places. Info and Lock share the left half; Use, Unequip and Buy share the right, so a change of
// state must leave at most one active on each side.
FrameButtons ActionFrame(engine::SceneObject* parent, const std::string& name, glm::vec2 rowSize) {
    FrameButtons out;
    out.frame = menu_kit::Node(parent, name, Box::Centre({0, 0}, rowSize));
    const float y = kBandMargin + kBandHeight * 0.5f;
    // The band hides what the row itself shows there.
    menu_kit::Rounded(out.frame, "Band",
                      Box::At({0.5f, 0.0f}, {0, y}, {rowSize.x - 6.0f, kBandHeight + 2.0f}),
                      palette::kPanelRaised, 7.0f);
    // Two equal halves with a margin at both ends and between them: a row 200 wide gives (200 -
    // 18) / 2 = 91 each, spanning 6 to 97 and 103 to 194.
    const float half = (rowSize.x - 3.0f * kBandMargin) * 0.5f;
    const Box left = Box::At({0.0f, 0.0f}, {kBandMargin + half * 0.5f, y}, {half, kBandHeight});
    const Box right = Box::At({1.0f, 0.0f}, {-kBandMargin - half * 0.5f, y}, {half, kBandHeight});
    out.info = menu_kit::Button(out.frame, "Info", left, "Info", palette::kButton, 17);
    // The row's picture carries the lock already; the button has room for "Chapter 10".
    out.lock = menu_kit::Button(out.frame, "Lock", left, "", kLockFace);
    out.lockText =
        menu_kit::Label(out.lock->Owner(), "Text", Box::Fill(2), "Lock", 15, palette::kText);
    out.lockText->SetWrap(false);
    out.use = menu_kit::Button(out.frame, "Use", right, "Use", kUseFace, 17);
    out.unequip = menu_kit::Button(out.frame, "Unequip", right, "Unequip", palette::kButton, 16);
    out.buy = menu_kit::Button(out.frame, "Buy", right, "", kBuyFace);
    menu_kit::Picture(out.buy->Owner(), "Gem", Box::At({0, 0.5f}, {16, 0}, {22, 22}),
                      engine::Color(1.0f), "res_gems");
    // The text starts 28 units in, just clear of the gem, which ends at 16 + 11 = 27.
    out.price =
        menu_kit::Label(out.buy->Owner(), "Price", Box::Span({0, 0}, {1, 1}, {28, 0}, {-4, 0}), "0",
                        17, palette::kCyan);
    // Leaves Info and Use as the starting pair once the frame itself is activated.
    for (engine::ui::Button* button : {out.lock, out.unequip, out.buy})
        button->Owner()->SetActive(false);
    out.frame->SetActive(false);
    return out;
}

}  // namespace hangar_scene
