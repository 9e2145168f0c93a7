/*
 * Draws the fusion selection and sends the finished choice to the Diva screen. ListSelectedDivaID
 * is the source: InitListFusion copies it into the material cells, the preview and the ready flag,
 * so it has to run after the list changes. A press on a filled material cell goes to the screen,
 * not to the popup. Fusing ends in the same clean-up as cancelling, and each activation starts
 * from an empty selection.
 */
#include "hangar/popup_fusion_control.h"

#include "data/diva_rules.h"
#include "hangar/divas_scene_control.h"

namespace {

const engine::Color kEmptyFrame{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

// ---- a cell ----------------------------------------------------------------------------------

void FusionItemBtn::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "Parrent", Parrent);
    engine::Field(v, "ThisBtn", ThisBtn);
    engine::Field(v, "FrameBorder", FrameBorder);
    engine::Field(v, "ImageDiva", ImageDiva);
    engine::Field(v, "IsStar", IsStar);
    engine::Field(v, "xImage", xImage);
    engine::Field(v, "StarImage", StarImage);
    engine::Field(v, "IsSelected", IsSelected);
    engine::Field(v, "IsResult", IsResult);
    engine::Field(v, "OrderDivaID", OrderDivaID);
}

void FusionItemBtn::OnStarted() {
    bindings_.Bind(ThisBtn, [this] { ItemClick(); });
    if (engine::SceneObject* star = StarImage.Get()) star->SetActive(IsStar);
    if (engine::SceneObject* x = xImage.Get()) x->SetActive(!IsStar);
}

void FusionItemBtn::OnTornDown() {
    bindings_.Clear();
}

void FusionItemBtn::ItemClick() {
    // Empty cells hold no Diva to give back, and the result is only a preview, so presses on
    // either are ignored.
    if (!IsSelected || IsResult) return;
    if (DivasSceneControl* screen = Parrent.Get()) screen->DeSelectFusion(OrderDivaID);
}

// Sets the look only. IsSelected and OrderDivaID are left to the caller: InitListFusion sets them
// for materials, while SetResultDiva leaves them alone.
void FusionItemBtn::Show(const std::string& picture, int rarity) {
    if (engine::ui::Image* image = ImageDiva.Get()) {
        image->SetSprite(picture);
        image->Owner()->SetActive(true);
    }
    const size_t r = static_cast<size_t>(diva_rules::ClampRarity(rarity));
    if (engine::ui::Image* frame = FrameBorder.Get()) {
        // A rarity with no entry in ListColor gets the black frame instead of an index past the
        // end of the list.
        frame->SetColor(r < ListColor.size() ? ListColor[r] : kEmptyFrame);
    }
}

void FusionItemBtn::Empty() {
    if (engine::ui::Image* image = ImageDiva.Get()) image->Owner()->SetActive(false);
    if (engine::ui::Image* frame = FrameBorder.Get()) frame->SetColor(kEmptyFrame);
    IsSelected = false;
    OrderDivaID = -1;
}

// ---- the popup -------------------------------------------------------------------------------

void PopupFusionControl::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "Parrent", Parrent);
    engine::Field(v, "FusionBtn", FusionBtn);
    engine::Field(v, "CancelBtn", CancelBtn);
    engine::Field(v, "FusionImage", FusionImage);
    engine::Field(v, "ResultBtn", ResultBtn);
    engine::Field(v, "ListSelectedDivaID", ListSelectedDivaID);
    engine::Field(v, "CurrentDivaID", CurrentDivaID);
    engine::Field(v, "CurrentRality", CurrentRality);
    engine::Field(v, "IsFusionReady", IsFusionReady);
}

void PopupFusionControl::OnStarted() {
    checkFusionReady();
    bindings_.Bind(FusionBtn, [this] { ClickFusion(); });
    bindings_.Bind(CancelBtn, [this] { ClickCancel(); });
}

void PopupFusionControl::OnTornDown() {
    bindings_.Clear();
}

void PopupFusionControl::OnActivated() {
    CheckResetList();
}

// Mirrors IsFusionReady on screen and computes nothing, so callers set the flag first. It changes
// the button's face and the cover, not the click listener.
void PopupFusionControl::checkFusionReady() {
    if (engine::ui::Button* button = FusionBtn.Get()) {
        if (auto* face = button->Owner()->GetComponent<engine::ui::Image>()) {
            face->SetEnabled(IsFusionReady);
        }
    }
    if (engine::SceneObject* cover = FusionImage.Get()) cover->SetActive(!IsFusionReady);
}

void PopupFusionControl::CheckResetList() {
    ListSelectedDivaID.clear();
    for (const engine::Ref<FusionItemBtn>& ref : ListMaterialBtn) {
        FusionItemBtn* cell = ref.Get();
        if (cell == nullptr) continue;
        // Cells receive the screen handle from the popup; without it ItemClick could not return a
        // Diva.
        cell->Parrent = Parrent;
        cell->Empty();
    }
    ResetResult();
    IsFusionReady = false;
    checkFusionReady();
}

void PopupFusionControl::ResetResult() {
    if (FusionItemBtn* result = ResultBtn.Get()) result->Empty();
}

void PopupFusionControl::InitListFusion() {
    const DivasSceneControl* screen = Parrent.Get();
    const size_t n = ListSelectedDivaID.size();
    for (size_t i = 0; i < ListMaterialBtn.size(); ++i) {
        FusionItemBtn* cell = ListMaterialBtn[i].Get();
        if (cell == nullptr) continue;
        // Cells and ids are paired by position. With two ids and three cells, cells 0 and 1 are
        // filled and cell 2 is emptied; an id that finds no Diva also empties its cell.
        const DivaInfo* diva = i < n ? DivasSceneControl::GetDiva(ListSelectedDivaID[i]) : nullptr;
        if (diva == nullptr || screen == nullptr) {
            cell->Empty();
            continue;
        }
        cell->Show(screen->SpriteOf(diva->DivaID), diva->RareNum);
        cell->IsSelected = true;
        cell->OrderDivaID = diva->UniqueID;
        // The first pick alone decides the preview. Later picks share its picture and rarity, so
        // the preview is left as it stands.
        if (n == 1) SetResultDiva(diva->DivaID, diva->RareNum);
    }
    // Exactly three ids make the fusion ready; with two, the cover stays on.
    IsFusionReady = n == kMaterials;
    checkFusionReady();
}

void PopupFusionControl::SetResultDiva(int DivaID, int rareNum) {
    FusionItemBtn* result = ResultBtn.Get();
    const DivasSceneControl* screen = Parrent.Get();
    if (result == nullptr || screen == nullptr) return;
    // The preview is one rarity above the material: a material of rarity 2 asks for the frame of
    // rarity 3.
    result->Show(screen->SpriteOf(DivaID), rareNum + 1);
}

void PopupFusionControl::ClickFusion() {
    // The listener stays bound while the cover is shown, so readiness is checked again here.
    if (!IsFusionReady) return;
    if (DivasSceneControl* screen = Parrent.Get()) {
        // A copy: the fusion rebuilds the list, and the cancel below clears the selection.
        const std::vector<int> materials = ListSelectedDivaID;
        screen->FusionDiva(CurrentDivaID, CurrentRality, materials);
    }
    // Runs whether or not a screen was found, so a confirmed fusion always closes the popup.
    ClickCancel();
}

// The popup clears its list and hides even when the screen is gone. The material cells and
// IsFusionReady keep their values until CheckResetList runs on the next activation.
void PopupFusionControl::ClickCancel() {
    DivasSceneControl* screen = Parrent.Get();
    if (screen != nullptr) screen->DeSetBlock();
    ListSelectedDivaID.clear();
    if (screen != nullptr) screen->SetSelectFusionAll(false);
    ResetResult();
    if (screen != nullptr) screen->SetUseAndRality4Block(false);
    Owner()->SetActive(false);
}
