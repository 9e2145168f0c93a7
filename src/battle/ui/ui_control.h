#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

class Ability;
class UnitTower;

// The battle's input controller: once a frame it turns a press on the battlefield into the
// right action (a free build node opens the build menu, a tower its panel, the player's ship or
// drone is handed to its move, an armed ability fires at the release point) and it holds the
// interface settings every panel, overlay and the camera ask for. It also hands four battle
// events to the panels: a new or replaced buildable tower, a new ability, and the game over
// that opens the result panel. One per battle scene, reached through `instance`; the static
// queries answer the defaults of a new controller when there is none (no battle, no touch,
// point-and-build, a 1366 pixel wide interface).
//
// The frame routing runs in the frame's OnFrame, after the interface has taken its own pointer
// events, in a binding order: a tower drag takes the whole frame; then the press, the release
// (judged by whether the pointer was over the interface at the end of the previous frame), the
// secondary button, the node under the pointer, and last the note of where the pointer is.
class UIControl : public engine::Component {
    ENGINE_COMPONENT(UIControl)
  public:
    // PointNBuild: press a free node, then pick a tower from the menu shown for it. DragNDrop:
    // drag a tower from the permanent build bar onto the field.
    enum class _BuildMode { PointNBuild = 0, DragNDrop = 1 };
    // DragNDrop: the ability button selects the ability and the next release on the field fires
    // it. SelectNDeploy: the button arms the ability once its own press is released, and the
    // next release on the field fires it.
    enum class _TargetMode { DragNDrop = 0, SelectNDeploy = 1 };

    static constexpr float kDefaultReferenceWidth = 1366.0f;

    bool isGameScene = true;
    bool touchMode = false;
    _BuildMode buildMode = _BuildMode::PointNBuild;
    bool disableCameraDragOnDragNDrop = true;
    glm::vec2 dragNDropOffset{0.0f};  // screen offset of a dragged tower from the pointer
    bool usePieMenuForBuild = false;
    _TargetMode targetMode = _TargetMode::DragNDrop;
    bool alwaysShowHPOverlay = false;
    bool showTextOverlay = false;
    float scaleReferenceWidth = kDefaultReferenceWidth;

    static engine::Ref<UIControl> instance;
    // The ability armed in SelectNDeploy mode that the next release on the field fires; -1 none.
    static int pendingAbilityIdx;

    // Whether the pointer was over an interface element at the end of the previous frame.
    bool wasCursorOnUI = false;

    // --- Settings, as the panels ask for them.
    static bool IsGameScene();
    static bool InTouchMode();
    static bool UsePointNBuildMode();
    static bool UseDragNDropMode();
    static bool DisableCameraDragOnDragNDrop();
    static bool UsePieMenuForBuild();
    static bool UseDragNDropTgtMode();
    static bool UseSelectNDeployTgtMode();
    static bool AlwaysShowHPOverlay();
    static bool ShowTextOverlay();
    static float GetScaleReferenceWidth();
    // An ability waits for its target, in the ability manager or armed here.
    static bool InTargetSelectionMode();

    // --- Ability selection, for the ability bar.
    static void SelectAbility(int idx);
    static void ClearSelectedAbility();

    // --- Hub handlers.
    void OnNewBuildable(UnitTower* tower);
    void OnReplaceBuildable(int idx, UnitTower* tower);
    void OnNewAbility(Ability* ability);
    void OnGameOver(bool playerWon);

    // A press on the field: selects a tower, opens the build menu for a free node, hands the
    // player's ship or drone to its move, or clears the selection.
    void OnCursorDown();
    // A release that aims ability `idx` (-1: the one the ability manager is selecting a target
    // for) at the point under the pointer.
    void OnCursorDownAbilityTargetMode(int idx);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnFrame() override;

  private:
    static UIControl* Live();
    engine::Routine _SelectAbility(int idx);
    // The pointer the interface test asks about: the first finger down, else the mouse.
    int PointerId() const;
    bool PlayerShipTakesThePress() const;
    void HandlePress();
    void HandleRelease();
    void HandleSecondaryButton();
    void HoverNode() const;
};
