#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/ui/ui_screen.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

// The message stack: every pop-up message of the battle (why a build, an ability or a perk was
// refused, and the like) comes up as a line that zooms in, holds and fades out, on real time so
// it moves while the battle is paused. Several lines show at once; a busy line is never taken,
// so the stack grows a line whenever all are in use and never shrinks.
class UIMessage : public UIScreen {
    ENGINE_COMPONENT(UIMessage)
  public:
    static constexpr int kStartLineCount = 5;
    static constexpr float kZoomDuration = 0.1f;
    static constexpr float kShrinkDuration = 0.25f;
    static constexpr float kHoldDuration = 2.25f;
    static constexpr float kFadeOutDuration = 1.0f;

    // One line; free while its scene object is inactive.
    struct UIMsgItem {
        UIMsgItem() = default;
        explicit UIMsgItem(engine::SceneObject* obj);

        engine::Ref<engine::SceneObject> rootObj;
        engine::Ref<engine::ui::RectTransform> rectT;
        engine::Ref<engine::ui::CanvasGroup> canvasG;
        engine::Ref<engine::ui::Text> label;

        // Finds the line's widgets; a line never takes the pointer.
        void Init();
        void Visit(engine::FieldVisitor& v);
    };

    static engine::Ref<UIMessage> instance;

    glm::vec3 scale{1.0f, 1.0f, 1.0f};
    float scaleZoomed = 1.15f;
    engine::Ref<engine::SceneObject> messageObj;
    std::vector<UIMsgItem> msgList;

    // Nothing without a message stack in the scene.
    static void DisplayMessage(const std::string& msg);
    static void DisplayMessageStack(const std::string& msg);
    void _DisplayMessageStack(const std::string& msg);
    int GetUnusedTextIndex();

    engine::Routine DisplayItemRoutineStack(UIMsgItem item);
    engine::Routine ScaleRectTRoutineStack(engine::Ref<engine::SceneObject> rect, float duration,
                                           glm::vec3 from, glm::vec3 to);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnActivated() override;
    void OnDeactivated() override;

  private:
    void MakeStartLines();
    int AddLine();
};
