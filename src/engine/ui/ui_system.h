#pragma once

#include <memory>

#include <glm/vec2.hpp>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/render/draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_walk.h"
#include "engine/ui/fixed_text_measurer.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_input.h"

namespace engine::ui {

class CanvasGroup;
class LayoutGroup;
class ScrollView;

// Order of the interface among the renderer's overlays: above the battlefield's own.
inline constexpr int kInterfaceOverlayOrder = 100;

// The interface's part of the frame. In the input phase it fits every root canvas to the
// screen, lays out the layout groups, routes the pointers (the topmost widget under each
// pointer gets its events) and the keyboard (to the selected widget), and moves scroll views
// on. It answers the Input's pointer-over-interface question and draws every active canvas,
// through the renderer's overlay when there is a renderer, or into any draw list on request.
class UISystem : public FrameSystem {
  public:
    explicit UISystem(World& world);
    ~UISystem() override;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    // The world's interface system, added when it has none.
    static UISystem& Install(World& world);

    void OnInputPhase(World& world) override;
    // Hooks the drawing into the world's renderer (and takes its text measurer when none was
    // set); done by the first input phase that finds a RenderSystem.
    void AttachToRenderer();

    // Text measurement for layout, vertical alignment and the caret; the fixed measurer when
    // none is set (or null is set). The measurer must outlive its use here.
    void SetTextMeasurer(const TextMeasurer* measurer) { measurer_ = measurer; }
    const TextMeasurer& Measurer() const;
    PointerRouter& Router() { return router_; }

    // Fits the canvases to a screen size, runs the layout groups and refreshes the widgets'
    // state tints.
    void Refresh(glm::vec2 screenSize);
    // One frame of interface input; `port` (may be null) starts and stops text entry.
    void ProcessInput(const UIInputFrame& frame, TextEntryPort* port);
    // Refreshes, then draws every active root canvas in order.
    void DrawCanvases(DrawList& list, glm::vec2 screenSize);

    // Active root canvases in drawing order: by sort order, then by creation.
    std::vector<Canvas*> RootCanvases() const;
    // Canvases announce themselves while active (those made before the system are found when
    // it starts).
    void RegisterCanvas(Canvas* canvas);
    void UnregisterCanvas(Canvas* canvas);
    // Scroll views make themselves known as they become active; the system ticks those still
    // active, in creation order, once a frame.
    void RegisterScrollView(ScrollView* view);
    // Layout groups and widgets make themselves known as they become active, so a refresh
    // visits them instead of every object below the canvases.
    void RegisterLayoutGroup(LayoutGroup* group);
    void RegisterSelectable(Selectable* selectable);
    // Canvas groups that ignore their parents' groups, known as they become active or start
    // ignoring: only they can let the pointer hit something below a group that lets it through.
    void RegisterParentIgnoringGroup(CanvasGroup* group);

    HitResult HitTest(glm::vec2 screenPoint) const;
    // Whether the pointer (-1 the mouse, otherwise a finger id) is over a widget that takes
    // the pointer: a raycast graphic under canvas groups that all block it.
    bool IsPointerOverInterface(int pointerId) const;

    Selectable* Selected() const { return selected_.Get(); }
    // Selects a widget (null: none), ending the previous one's edit.
    void Select(Selectable* selectable, TextEntryPort* port);

  private:
    // A layout group due for a rebuild, placed in the order a walk of the canvases meets it:
    // by root canvas, then by the sibling indices down from that canvas, then by component.
    struct QueuedLayout {
        LayoutGroup* group;
        int root;
        uint32_t pathStart;
        uint32_t pathLength;
        uint32_t component;
    };

    // Active root canvases in drawing order, into a list kept for its room.
    void CollectRootCanvases(std::vector<Canvas*>& roots) const;
    // The index in `roots` of the root canvas whose walk reaches `object`: every object from
    // it up to that canvas's own is active and not being destroyed; -1 when none does.
    static int ReachingRoot(const SceneObject& object, const std::vector<Canvas*>& roots);
    // What a refresh works out once for each parent of the widgets it tints: the root canvas
    // whose walk reaches the parent (-1 none) and whether the canvas groups at and above the
    // parent allow interaction. Tints change neither, so one answer serves every widget
    // below the parent in that refresh.
    struct ParentFacts {
        const SceneObject* parent;
        int root;
        bool groupsAllow;
    };
    const ParentFacts& FactsOfParent(const SceneObject& parent);
    // ReachingRoot and the interaction of a tinting widget, from its parent's facts.
    int WidgetRoot(const Selectable& selectable);
    bool WidgetInteractable(const Selectable& selectable);
    void QueueLayouts();
    // Whether some widget's tint may be written by another widget too (two widgets on one
    // object, or a target graphic on another object), so that the order of refreshes matters.
    bool WidgetsShareTargets() const;
    bool MayUnblockPointer() const;
    void OnPress(SceneObject* over);
    void RouteKeyboard(const KeyboardInput& keyboard, TextEntryPort* port);
    bool PointerPosition(int pointerId, glm::vec2& position) const;

    World& world_;
    const TextMeasurer* measurer_ = nullptr;
    FixedTextMeasurer fixedMeasurer_;
    PointerRouter router_;
    Ref<Selectable> selected_;
    mutable std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<ScrollView>> scrollViews_;    // in creation order
    std::vector<ScrollView*> scrollViewsToTick_;  // this frame's, kept for its room
    std::vector<Ref<LayoutGroup>> layoutGroups_;
    std::vector<Ref<Selectable>> selectables_;
    mutable std::vector<Ref<CanvasGroup>> ignoringGroups_;
    // This refresh's: the root canvases, the layouts in walk order with their sibling paths,
    // and the widgets each with the root that reaches it; all kept for their room.
    std::vector<Canvas*> refreshRoots_;
    std::vector<Canvas*> inputRoots_;
    std::vector<Canvas*> drawRoots_;
    mutable std::vector<Canvas*> hitRoots_;
    std::vector<QueuedLayout> layoutQueue_;
    std::vector<int> layoutPaths_;
    std::vector<std::pair<Selectable*, int>> widgetQueue_;
    std::vector<ParentFacts> parentFacts_;
    TextEntryPort* currentPort_ = nullptr;
    std::unique_ptr<InputTextEntryPort> inputPort_;
    bool attachedToRenderer_ = false;
};

}  // namespace engine::ui
