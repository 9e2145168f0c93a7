#pragma once

#include <vector>

#include "battle/ui/ui_object.h"
#include "battle/ui/ui_perk_item.h"
#include "battle/ui/ui_screen.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

struct Perk;

// The battle's window onto the perk tree: one item per perk, a selection marker, the selected
// perk's name, description, lock reason and price, a purchase button, a close button and the
// count of perks bought. The battle stands still while the panel is open (time scale 0) and
// runs again at the speed it had when the panel closes.
//
// Items are either placed with the scene, each naming its perk by prefabID and maybe carrying
// connector lines, so the panel draws a tree (`customLayout`), or copied from one template item
// per perk, in the perk list's order, and arranged by their parent's layout.
class UIPerkScreen : public UIScreen {
    ENGINE_COMPONENT(UIPerkScreen)
  public:
    using UIPerkItem = ::UIPerkItem;

    static engine::Ref<UIPerkScreen> instance;

    bool customLayout = false;
    // All items of a placed tree, or the template item alone for copied items.
    std::vector<UIPerkItem> itemList;
    engine::Ref<engine::ui::RectTransform> selectHighlightT;
    engine::Ref<engine::ui::Text> lbPerkCount;
    engine::Ref<engine::ui::Text> lbPerkName;
    engine::Ref<engine::ui::Text> lbPerkDesp;
    engine::Ref<engine::ui::Text> lbPerkUnavailable;
    // The price: one entry per resource kind when perks cost battle resources (the first is
    // set with the scene, the others are copied from it at the start), else one for points.
    std::vector<UIObject> costItemList;
    UIButton buttonPurchase;
    UIButton buttonClose;
    engine::Ref<engine::SceneObject> perkListParent;  // not read: the items' parent arranges
    // Template of copied items; the first item's element when none.
    engine::Ref<engine::SceneObject> perkItemPrefab;

    int selectedIdx = -1;
    float cachedTimeScale = 1.0f;

    // Open and close the scene's panel; nothing when there is none. Opening also needs a perk
    // manager, since the list is refreshed from it.
    static void Show();
    static void Hide();
    static bool UseCustomLayout();
    void SetInstance() { instance = this; }

    void OnItem(int idx);
    void UpdateList();
    void OnPurchaseButton();
    void OnCloseButton() { Hide(); }
    engine::Routine DelayUpdateList();

    // Always over a quarter of a second of real time, whatever duration is asked.
    void _Show(float duration) override;
    void _Hide(float duration) override;
    using UIScreen::_Hide;
    using UIScreen::_Show;

    // Whether the panel holds the battle still at the moment (opened and not yet closed).
    bool IsOpen() const { return open_; }

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnStarted() override;
    // In a battle the panel waits hidden for the perk button; elsewhere (a perk tree shown on
    // its own) it is shown from the start.
    virtual bool IsGameScene() const;

  private:
    void BuildPriceDisplay();
    void BuildPlacedItems();
    void BuildCopiedItems();
    void BindItem(int idx);
    void BindButtons();
    // The item's perk; none when the index is out of range or the item has no perk.
    Perk* PerkOfItem(int idx) const;
    void ShowPrice(const Perk& perk);
    void MoveMarkerTo(const UIPerkItem& item);

    bool open_ = false;
};
