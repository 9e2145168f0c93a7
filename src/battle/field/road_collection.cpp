#include "battle/field/road_collection.h"

#include "battle/field/road.h"
#include "engine/core/world.h"
#include "engine/services/assets.h"

void RoadCollection::OnCreated() {
    roadObjects.clear();
    for (const std::string& name : roadList) {
        const auto road = engine::Assets::Load<RoadData>(name);
        roadObjects.emplace_back(BuildRoad(*GetWorld(), *road, Owner()));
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

void RoadCollection::ActivateRoad(int idx) {
    roadIndex = idx;
    // Off first, then on: the shown road's platforms and paths come alive after the others
    // have gone quiet.
    for (size_t i = 0; i < roadObjects.size(); ++i) {
        if (static_cast<int>(i) != idx && roadObjects[i]) roadObjects[i]->SetActive(false);
    }
    if (engine::SceneObject* road = GetRoad(idx)) road->SetActive(true);
}
