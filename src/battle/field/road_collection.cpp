#include "battle/field/road_collection.h"

#include "battle/field/road.h"
#include "battle/field/spawn_manager.h"
#include "engine/core/template_store.h"
#include "engine/core/world.h"
#include "engine/services/assets.h"

void RoadCollection::OnCreated() {
    roadObjects.clear();
    roadData_.clear();
    for (const std::string& name : roadList) {
        const auto road = engine::Assets::Load<RoadData>(name);
        roadObjects.emplace_back(BuildRoad(*GetWorld(), *road, Owner()));
        roadData_.push_back(road);
    }
    ActivateRoad(roadIndex);
}

void RoadCollection::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "roadList", roadList);
    engine::Field(v, "roadIndex", roadIndex);
}

engine::SceneObject* RoadCollection::GetRoad(int idx) const {
    if (idx < 0 || idx >= static_cast<int>(roadObjects.size())) return nullptr;
    return roadObjects[static_cast<size_t>(idx)].Get();
}

const RoadData* RoadCollection::GetRoadData(int idx) const {
    if (idx < 0 || idx >= static_cast<int>(roadData_.size())) return nullptr;
    return roadData_[static_cast<size_t>(idx)].get();
}

int RoadCollection::FindRoad(const std::string& name) const {
    for (size_t i = 0; i < roadList.size(); ++i) {
        const std::string& asset = roadList[i];
        const std::string file = asset.substr(asset.find_last_of('/') + 1);
        const RoadData* data = GetRoadData(static_cast<int>(i));
        if (file == name || (data != nullptr && data->name == name)) return static_cast<int>(i);
    }
    return -1;
}

void RoadCollection::ActivateRoad(int idx) {
    roadIndex = idx;
    // Off first, then on: the shown road's platforms and paths come alive after the others
    // have gone quiet.
    for (size_t i = 0; i < roadObjects.size(); ++i) {
        if (static_cast<int>(i) != idx && roadObjects[i]) roadObjects[i]->SetActive(false);
    }
    if (engine::SceneObject* road = GetRoad(idx)) road->SetActive(true);
    GiveWavesToSpawner(idx);
}

// A spawner that came with waves of its own keeps them; one that took a road's waves takes the
// next road's when the road changes, so a battle never runs the waves of a road it is not on.
void RoadCollection::GiveWavesToSpawner(int idx) {
    SpawnManager* spawner = SpawnManager::instance.Get();
    if (spawner == nullptr || spawner->IsDestroyed()) return;
    if (!spawner->waveList.empty() && !spawnerHasRoadWaves_) return;
    const RoadData* data = GetRoadData(idx);
    spawner->waveList = data != nullptr
                            ? data->MakeWaves(engine::TemplateStore::Global(), GetRoad(idx))
                            : std::vector<Wave>{};
    spawnerHasRoadWaves_ = true;
}
