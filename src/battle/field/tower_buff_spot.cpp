/*
 * Looks up which status effects a build position grants by testing it against the registered spots
 * in turn; TowerManager::AddTower applies the IDs it gets to the new tower.
 */
#include "battle/field/tower_buff_spot.h"

#include <cmath>

#include "battle/field/tower_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/static_state.h"

std::vector<engine::Ref<TowerBuffSpot>> TowerBuffSpot::allBuffSpot;

namespace {

void RegisterStaticReset() {
    // The static makes the registration happen once, however many spots are created.
    static const bool registered = [] {
        engine::StaticState::Register("TowerBuffSpot", &TowerBuffSpot::ClearList);
        return true;
    }();
    (void)registered;
}

}  // namespace

void TowerBuffSpot::OnCreated() {
    RegisterStaticReset();
    allBuffSpot.emplace_back(this);
}

void TowerBuffSpot::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "buffEffectPIDList", buffEffectPIDList);
}

std::vector<int> TowerBuffSpot::GetBuffPIDList(const glm::vec3& pos) {
    for (const engine::Ref<TowerBuffSpot>& spot : allBuffSpot) {
        if (spot && spot->ComparePos(pos)) return spot->buffEffectPIDList;
    }
    return {};
}

void TowerBuffSpot::ClearList() {
    allBuffSpot.clear();
}

bool TowerBuffSpot::ComparePos(const glm::vec3& pos) const {
    const glm::vec3 own = Owner()->Position();
    // With a grid size of 2 the half-width is 0.5: a spot at x = 3 matches positions between 2.5
    // and 3.5, both ends excluded.
    const float halfWidth = TowerManager::GetGridSize() * 0.25f;
    return std::abs(own.x - pos.x) < halfWidth && std::abs(own.z - pos.z) < halfWidth;
}
