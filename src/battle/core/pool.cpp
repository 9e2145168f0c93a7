/*
 * Recycles copies of one template through two lists. Spawn takes the front idle copy, or
 * instantiates one when none is idle, and Unspawn appends it to the idle list again. Entries whose
 * object is gone are pruned before a copy is picked or counted, while MatchObjectCount stocks the
 * idle list ahead of demand.
 */
#include "battle/core/pool.h"

#include <algorithm>

#include "battle/core/object_pool_manager.h"
#include "engine/core/world.h"

namespace {

bool Gone(const engine::Ref<engine::SceneObject>& copy) {
    return !copy || copy->IsDestroyed();
}

// Without a parking object the copy is still switched off but keeps its current parent.
void Park(engine::SceneObject& copy) {
    copy.SetActive(false);
    if (engine::SceneObject* parking = ObjectPoolManager::GetOPMTransform()) {
        copy.SetParent(parking);
    }
}

}  // namespace

void Pool::DropDestroyed() {
    std::erase_if(inactiveList, Gone);
    std::erase_if(activeList, Gone);
}

engine::SceneObject* Pool::Spawn(const glm::vec3& pos, const glm::quat& rot) {
    DropDestroyed();
    engine::SceneObject* copy = nullptr;
    if (!inactiveList.empty()) {
        // The pruning above lets the front entry be used without a null check.
        copy = inactiveList.front().Get();
        inactiveList.erase(inactiveList.begin());
        copy->SetParent(nullptr);
        // Posed after detaching and before activation, so the copy is already in place when it
        // switches on.
        copy->SetPose(pos, rot);
        copy->SetActive(true);
    } else if (prefab) {
        copy = engine::World::Current()->Instantiate(*prefab, pos, rot);
    }
    // With no idle copy and no template, nothing is recorded and the result is null.
    if (copy != nullptr) activeList.emplace_back(copy);
    return copy;
}

bool Pool::Unspawn(engine::SceneObject* obj) {
    if (obj == nullptr) return false;
    // The caller holds a live object, so its token tells the copy apart without reading each.
    auto isObj = [obj](const engine::Ref<engine::SceneObject>& copy) { return copy.Refers(*obj); };
    auto active = std::find_if(activeList.begin(), activeList.end(), isObj);
    if (active != activeList.end()) {
        activeList.erase(active);
        Park(*obj);
        inactiveList.emplace_back(obj);
        return true;
    }
    // A repeated return therefore yields true without adding a second idle entry.
    return std::any_of(inactiveList.begin(), inactiveList.end(), isObj);
}

void Pool::MatchObjectCount(int count) {
    if (count > cap || !prefab) return;
    DropDestroyed();
    engine::World* world = engine::World::Current();
    // With 3 active and 2 idle, a count of 8 adds three; a count of 4 removes none.
    while (GetTotalObjectCount() < count) {
        // At the template's own placement, as a plain copy would be.
        engine::SceneObject* copy = world->Instantiate(*prefab);
        Park(*copy);
        inactiveList.emplace_back(copy);
    }
}

int Pool::GetTotalObjectCount() {
    DropDestroyed();
    return static_cast<int>(inactiveList.size() + activeList.size());
}

void Pool::Clear() {
    engine::World* world = engine::World::Current();
    for (auto* list : {&inactiveList, &activeList}) {
        for (const auto& copy : *list) {
            if (!Gone(copy)) world->Destroy(copy.Get());
        }
        list->clear();
    }
}
