#include "engine/ui/canvas_group.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_parts.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

namespace {

// Calls `visit` with the parts of `object` and of each ancestor, nearest first, until it
// returns false; rectangles lead the way up, so the parts come from their caches. Widgets ask
// this of their groups every frame.
template <class Visit>
void ForEachAncestorParts(const SceneObject* object, Visit&& visit) {
    UIParts scratch;
    const RectTransform* rect = object ? RectTransform::Of(object) : nullptr;
    for (const SceneObject* node = object; node != nullptr; node = node->Parent()) {
        const bool ownRect = rect != nullptr && rect->Owner() == node;
        if (!visit(ownRect ? rect->Parts() : scratch.Of(*node))) return;
        rect = ownRect ? rect->ParentRectTransform() : RectTransform::Of(node->Parent());
    }
}

// Walks the groups from `object` up; `visit` returns false to stop early. The walk ends after
// a group that ignores its parents.
template <class Visitor>
void ForEachGroup(const SceneObject* object, Visitor&& visit) {
    ForEachAncestorParts(object, [&](const std::vector<UIPart>& parts) {
        bool goOn = true;
        for (const UIPart& part : parts) {
            const CanvasGroup* group = part.AsCanvasGroup();
            if (group == nullptr || !group->Enabled()) continue;
            if (!visit(*group)) return false;
            goOn = goOn && !group->IgnoreParentGroups();
        }
        return goOn;
    });
}

}  // namespace

void CanvasGroup::Visit(FieldVisitor& v) {
    Field(v, "alpha", alpha_);
    Field(v, "interactable", interactable_);
    Field(v, "blocksPointer", blocksPointer_);
    Field(v, "ignoreParentGroups", ignoreParentGroups_);
    AnnounceIgnoring();
}

void CanvasGroup::SetIgnoreParentGroups(bool ignore) {
    ignoreParentGroups_ = ignore;
    AnnounceIgnoring();
}

void CanvasGroup::OnActivated() {
    AnnounceIgnoring();
}

void CanvasGroup::AnnounceIgnoring() {
    World* world = GetWorld();
    if (!ignoreParentGroups_ || world == nullptr || !IsActiveAndEnabled()) return;
    if (auto* ui = world->GetSystem<UISystem>()) ui->RegisterParentIgnoringGroup(this);
}

void CanvasGroup::SetAlpha(float alpha) {
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

float CanvasGroup::EffectiveAlpha(const SceneObject* object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& group) {
        alpha *= group.Alpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::EffectiveInteractable(const SceneObject* object) {
    bool interactable = true;
    ForEachGroup(object, [&](const CanvasGroup& group) {
        interactable = group.Interactable();
        return interactable;
    });
    return interactable;
}

bool CanvasGroup::EffectiveBlocksPointer(const SceneObject* object) {
    bool blocks = true;
    ForEachGroup(object, [&](const CanvasGroup& group) {
        blocks = group.BlocksPointer();
        return blocks;
    });
    return blocks;
}

}  // namespace engine::ui
