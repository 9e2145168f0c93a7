/*
 * Keeps a support ship's list of linked towers in step with distance. StartCheck resolves the unit
 * on the same object and starts the routine only for a support spaceship. Each pass then links
 * first and unlinks second, both working on the ship's supportTgtList, while the stat changes
 * themselves are left to the ship's own buff and unbuff methods.
 */
#include "battle/ext/my_support_tower_control.h"

#include <algorithm>
#include <vector>

#include "battle/field/tower_manager.h"
#include "battle/field/unit_tower.h"
#include "engine/services/log.h"

void MySupportTowerControl::OnStarted() {
    StartCheck();
}

void MySupportTowerControl::StartCheck() {
    ThisTower = GetComponent<UnitTower>();
    const UnitTower* ship = ThisTower.Get();
    if (ship == nullptr || !ship->IsSpaceship || !ship->isSupport) {
        engine::Log::Info("doi tuong nay khong phai spaceship & isSupport -> khong checkbuff");
        return;
    }
    StartRoutine(SupportCheck());
}

// One check every 2 s for as long as the ship lives; a loop rather than a chain of new
// routines, which would pile up one frame each.
engine::Routine MySupportTowerControl::SupportCheck() {
    while (true) {
        co_await engine::WaitSeconds{kCheckSeconds};
        CheckBuffInrange();
        checkRemoveBuffOutRange();
    }
}

void MySupportTowerControl::CheckBuffInrange() {
    UnitTower* ship = ThisTower.Get();
    // Tested again on each pass, since the reference may have gone empty or the flag changed
    // during the wait. The unlinking pass tests only the reference, so existing links can still
    // end once isSupport is false.
    if (ship == nullptr || !ship->isSupport) return;
    const float range = ship->GetAttackRange_Support();
    const glm::vec3 centre = ship->Owner()->Position();
    // A copy: linking may add to the support list the registry walks.
    const std::vector<engine::Ref<UnitTower>> towers = TowerManager::GetActiveTowerList();
    for (const engine::Ref<UnitTower>& ref : towers) {
        UnitTower* tower = ref.Get();
        if (tower == nullptr || tower == ship || tower->isSupport) continue;
        const bool linked = std::any_of(ship->supportTgtList.begin(), ship->supportTgtList.end(),
                                        [tower](const engine::Ref<UnitTower>& t) {
                                            return t && t->instanceID == tower->instanceID;
                                        });
        if (linked) continue;
        // A tower exactly at the range counts as outside here and in the unlinking pass, so the
        // two passes agree on the edge.
        if (glm::distance(tower->Owner()->Position(), centre) >= range) continue;
        if (!ship->supportTgtList.empty()) {
            engine::Log::Info("chua co trong ds -> check khoang cach ok -> bufff");
        }
        ship->SupportBuffTower(tower);
    }
}

void MySupportTowerControl::checkRemoveBuffOutRange() {
    UnitTower* ship = ThisTower.Get();
    if (ship == nullptr) return;
    const float range = ship->GetAttackRange_Support();
    const glm::vec3 centre = ship->Owner()->Position();
    // Leaving towers are gathered first, so unlinking cannot disturb the walk over supportTgtList.
    std::vector<UnitTower*> leaving;
    for (const engine::Ref<UnitTower>& ref : ship->supportTgtList) {
        UnitTower* tower = ref.Get();
        if (tower != nullptr && glm::distance(tower->Owner()->Position(), centre) >= range) {
            leaving.push_back(tower);
        }
    }
    for (UnitTower* tower : leaving) ship->SupportUnbuffTower(tower, true);
}

void MySupportTowerControl::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "ThisTower", ThisTower);
}
