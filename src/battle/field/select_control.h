#pragma once

#include "engine/core/ref.h"

class Unit;

// The unit the player has selected: a tower under the pointer, a preview while a build button
// is hovered or the tower being dragged. For now it only remembers the unit; the range and node
// markers that show the selection hang off these same calls.
class SelectControl {
  public:
    SelectControl() = delete;

    static void SelectUnit(Unit* unit);
    static void ClearUnit();
    // None when nothing is selected or the selected unit is gone.
    static Unit* GetSelectedUnit();

  private:
    static engine::Ref<Unit> selectedUnit;
};
