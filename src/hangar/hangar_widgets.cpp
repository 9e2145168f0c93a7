/*
 * Empties a parent object; the index loop relies on Destroy being deferred, so the child list
 * keeps its length while it runs.
 */
#include "hangar/hangar_widgets.h"

#include "engine/core/world.h"

namespace hangar_widgets {

void ClearChildren(engine::SceneObject* parent) {
    if (parent == nullptr) return;
    engine::World* world = parent->GetWorld();
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
        engine::SceneObject* child = parent->Child(i);
        child->SetActive(false);
        world->Destroy(child);
    }
}

}  // namespace hangar_widgets
