#include "battle/field/select_control.h"

#include "battle/core/unit.h"
#include "engine/core/static_state.h"

engine::Ref<Unit> SelectControl::selectedUnit;

namespace {

void RegisterStaticReset() {
    static const bool registered = [] {
        engine::StaticState::Register("SelectControl", [] { SelectControl::ClearUnit(); });
        return true;
    }();
    (void)registered;
}

}  // namespace

void SelectControl::SelectUnit(Unit* unit) {
    RegisterStaticReset();
    selectedUnit = unit;
}

void SelectControl::ClearUnit() {
    selectedUnit = nullptr;
}

Unit* SelectControl::GetSelectedUnit() {
    return selectedUnit.Get();
}
