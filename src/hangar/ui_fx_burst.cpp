/*
 * Each activation restarts the burst on the object. The scale and optional rise move the object
 * itself, while the fade runs separately on its own graphic and on those of its direct children.
 */
#include "hangar/ui_fx_burst.h"

#include "engine/core/world.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

void UiFxBurst::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "startScale", startScale);
    engine::Field(v, "endScale", endScale);
    engine::Field(v, "rise", rise);
    engine::Field(v, "seconds", seconds);
}

void UiFxBurst::OnActivated() {
    engine::SceneObject* object = Owner();
    engine::TweenSystem& tweens = engine::TweenSystem::Install(*GetWorld());
    tweens.KillTarget(object);
    object->SetLocalScale(glm::vec3(startScale));
    tweens.Scale(object, glm::vec3(endScale), seconds).SetEase(engine::Ease::OutQuad);
    if (rise != 0.0f) {
        if (auto* rect = engine::ui::RectTransform::Of(object)) {
            // The resting position is kept so that the end of the rise can restore it. With y at
            // 100 and a rise of 20, the object climbs to 120 and is then put back at 100, ready
            // for the next showing.
            const glm::vec2 from = rect->AnchoredPosition();
            tweens
                .To([rect] { return rect->AnchoredPosition().y; },
                    [rect, from](float y) {
                        rect->SetAnchoredPosition({from.x, y});
                    },
                    from.y + rise, seconds, rect)
                .OnComplete([rect, from] { rect->SetAnchoredPosition(from); });
        }
    }
    // Index 0 stands for the object itself and index i for child i - 1, so two children give three
    // passes. Grandchildren are not faded.
    for (size_t i = 0; i < object->ChildCount() + 1; ++i) {
        engine::SceneObject* part = i == 0 ? object : object->Child(i - 1);
        if (auto* graphic = part->GetComponent<engine::ui::Graphic>()) {
            engine::Color color = graphic->GetColor();
            // The previous fade ended at alpha 0, so without this a second showing would stay
            // invisible.
            color.a = 1.0f;
            graphic->SetColor(color);
            tweens.KillTarget(graphic);
            tweens.Fade(graphic, 0.0f, seconds).SetEase(engine::Ease::InQuad);
        }
    }
}
