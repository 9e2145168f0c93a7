/*
 * Wraps a scene element as a perk button and, in the hand-placed tree, finds its connector lines
 * and moves them out beneath the items. Init must run before the two Unparent calls, which do
 * nothing while the line references are null.
 */
#include "battle/ui/ui_perk_item.h"

#include "battle/ui/ui.h"
#include "battle/ui/ui_perk_screen.h"

namespace {

constexpr const char* kConnectorName = "Connector";
constexpr const char* kConnectorBaseName = "ConnectorBase";

}  // namespace

UIPerkItem::UIPerkItem(engine::SceneObject* obj) {
    rootObj = obj;
    UIPerkItem::Init();
}

void UIPerkItem::Init() {
    UIButton::Init();
    connector = nullptr;
    connectorB = nullptr;
    if (!UIPerkScreen::UseCustomLayout()) return;
    ForEachChild([this](const std::string& name, engine::SceneObject* child) {
        if (name == kConnectorBaseName) connectorB = child;
        if (name == kConnectorName) connector = child;
    });
}

UIPerkItem UIPerkItem::Clone(engine::SceneObject* srcObj, const std::string& name,
                             glm::vec3 posOffset) {
    return UIPerkItem(UI::Clone(srcObj, name, posOffset));
}

void UIPerkItem::UnparentConnector() {
    MoveBeneathItems(connector.Get());
}

void UIPerkItem::UnparentConnectorBase() {
    MoveBeneathItems(connectorB.Get());
}

void UIPerkItem::MoveBeneathItems(engine::SceneObject* line) {
    engine::SceneObject* item = rootObj.Get();
    if (line == nullptr || item == nullptr) return;
    line->SetParent(item->Parent(), true);
    // Each call takes the front place: moving Connector and then ConnectorBase gives the order
    // ConnectorBase, Connector, item, so the base line is drawn lowest.
    line->SetAsFirstSibling();
}

void UIPerkItem::Visit(engine::FieldVisitor& v) {
    UIObject::Visit(v);
    engine::Field(v, "linkedPerkPID", linkedPerkPID);
}
