#include "battle/ui/ui_text_overlay_item.h"

#include <algorithm>
#include <iterator>

#include "battle/ui/ui_overlay_placement.h"
#include "battle/ui/ui_overlay_text.h"
#include "engine/core/frame_clock.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace {
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// Every text of one unit starts at the same point. Each text of the pool sits at its own
// place around and above that point (by its pivot, which leaves the placement as it is), so
// the numbers shown together neither cover each other nor the HP bar just above the unit.
constexpr glm::vec2 kSlots[] = {{0.5f, -1.4f}, {1.15f, -2.0f}, {-0.15f, -2.0f},
                                {0.5f, -2.6f}, {1.25f, -3.2f}, {-0.25f, -3.2f}};
}  // namespace

void UITextOverlayItem::Init() {
    initialised_ = true;
    engine::SceneObject* own = Owner();
    thisObj = own;
    rectT = own->GetComponent<engine::ui::RectTransform>();
    label = own->GetComponent<engine::ui::Text>();
    // The fade is the group's alpha, so a text without a group gets one.
    canvasG = own->GetComponent<engine::ui::CanvasGroup>();
    if (!canvasG) canvasG = own->AddComponent<engine::ui::CanvasGroup>();
    if (label) UIOverlayText::SetDefaultColor(label->GetColor());
    if (rectT) {
        const size_t slot = static_cast<size_t>(std::max(0, own->SiblingIndex()));
        rectT->SetPivot(kSlots[slot % std::size(kSlots)]);
    }
}

void UITextOverlayItem::Show(const std::string& msg, glm::vec3 pos, engine::Color color) {
    // Only a frame's worth above the point: the text sets off from where the hit landed.
    targetPos = pos + kUp * kStartRiseSpeed * GameDeltaTime();
    if (!initialised_) Init();
    duration = kShowDuration;
    if (label) {
        label->SetText(msg);
        label->SetColor(color.a > 0.0f ? color : UIOverlayText::GetDefaultColor());
    }
    // A reused text was switched off at alpha 0; it must show from its first drawn frame.
    if (canvasG) canvasG->SetAlpha(1.0f);
    UpdateScreenPos();
    Owner()->SetActive(true);
}

bool UITextOverlayItem::IsActive() const {
    return Owner()->ActiveSelf();
}

void UITextOverlayItem::UpdateScreenPos() {
    PlaceOverWorldPoint(*Owner(), targetPos);
}

void UITextOverlayItem::Step() {
    const float dt = GameDeltaTime();
    targetPos += kUp * dt * kRiseSpeed;
    UpdateScreenPos();
    duration -= dt;
    // Frame times that add up to the half second leave a float crumb; it must not keep an
    // invisible text busy for one more frame.
    if (duration <= engine::TimeTolerance(kShowDuration)) duration = 0.0f;
    const float alpha = duration > kFadeDuration ? 1.0f : duration / kFadeDuration;
    if (canvasG) canvasG->SetAlpha(alpha);
    if (alpha <= 0.0f) Owner()->SetActive(false);
}

float UITextOverlayItem::GameDeltaTime() const {
    const engine::World* world = engine::World::Current();
    return world != nullptr ? world->Clock().deltaTime : 0.0f;
}
