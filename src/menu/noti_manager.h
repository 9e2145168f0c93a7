#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

// The menu's seven notification dots, by index:
//   0, 1  a goal mission is ready to collect (home and goals entries)
//   2     some tower is new (line-up)
//   3     the shop's free pack waits (Shop tab)
//   4     some spaceship, drone or pilot is new (Hangar tab)
//   5     some Diva is new, once the Divas tab is open (Divas tab)
//   6     the first daily pack is not taken yet
// The manager decides at menu start which to show, rechecks 2, 4 and 5 when a unit or Diva
// arrives (game hub events), and screens hide a dot when the player opens its place. A dot
// keeps its state until a check or HideNoti changes it. One instance per menu scene.
class NotiManager : public engine::Component {
    ENGINE_COMPONENT(NotiManager)
  public:
    static engine::Ref<NotiManager> Instance;
    static constexpr int kDotCount = 7;

    std::vector<engine::Ref<engine::SceneObject>> NotiObjects;
    bool IsTowerNoti = false;
    // Read by the hangar for its own markers.
    bool IsShipNoti = false;
    // The bonus shown on the invite entry.
    engine::Ref<engine::ui::Text> TxtInvite;

    // Does nothing without a manager or for an index outside the dots.
    static void HideNoti(int i);

    void GoalNoti();
    void checkNotiTower();
    void CheckShipNoti();
    void CheckAngelNoti();
    void DailyPackNoti();
    void CheckInviteTxt();

    bool IsDotShown(int i) const;

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnStarted() override;

  private:
    void SetDot(int i, bool shown);
};
