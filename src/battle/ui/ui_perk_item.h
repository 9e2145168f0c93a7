#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "battle/ui/ui_object.h"
#include "engine/core/fields.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

// One perk of the perk panel: a button whose image is the perk's icon and whose "ImageAlt" child
// is the lock mark. In a hand-placed tree the item names its perk by prefabID and may carry a
// "Connector" line (shown once the perk is bought) and a "ConnectorBase" line (left as placed).
class UIPerkItem : public UIButton {
  public:
    UIPerkItem() = default;
    explicit UIPerkItem(engine::SceneObject* obj);

    // Index of the item's perk in the perk manager's list; -1 while it has none.
    int linkedPerkIdx = -1;
    // Hand-placed tree only: the prefabID of the item's perk, set with the scene.
    int linkedPerkPID = -1;
    engine::Ref<engine::SceneObject> connector;
    engine::Ref<engine::SceneObject> connectorB;

    // The connector lines are looked for only when the panel uses the hand-placed tree.
    void Init() override;

    // A copy of `srcObj` beside it (see UI::Clone), wrapped as an item.
    static UIPerkItem Clone(engine::SceneObject* srcObj, const std::string& name = "",
                            glm::vec3 posOffset = glm::vec3(0.0f));

    // Moves the line out of the item to the item's parent, first among its siblings, so lines
    // are drawn beneath every item; it keeps its place on screen.
    void UnparentConnector();
    void UnparentConnectorBase();

    void Visit(engine::FieldVisitor& v);

  private:
    void MoveBeneathItems(engine::SceneObject* line);
};
