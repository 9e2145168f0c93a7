#include "battle/field/tower_manager.h"

#include "battle/field/build_platform.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"

engine::Ref<TowerManager> TowerManager::instance;

void TowerManager::OnCreated() {
    engine::StaticState::Register("TowerManager", [] { instance = nullptr; });
    instance = this;
}

void TowerManager::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "gridSize", gridSize);
    engine::Field(v, "autoAdjustTextureToGrid", autoAdjustTextureToGrid);
}

TowerManager* TowerManager::Live() {
    TowerManager* manager = instance.Get();
    return manager != nullptr && !manager->IsDestroyed() ? manager : nullptr;
}

float TowerManager::GetGridSize() {
    const TowerManager* manager = Live();
    return manager != nullptr ? manager->gridSize : 1.0f;
}

void TowerManager::Init() {
    if (Live() == nullptr) {
        engine::World* world = engine::World::Current();
        if (world == nullptr) return;
        TowerManager* found = world->FindFirst<TowerManager>();
        if (found == nullptr) return;
        instance = found;
    }
    InitPlatform();
}

void TowerManager::InitPlatform() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return;
    for (BuildPlatform* platform : world->FindAll<BuildPlatform>()) FormatPlatform(*platform);
}

void TowerManager::FormatPlatform(BuildPlatform& platform) {
    const TowerManager* manager = Live();
    if (manager != nullptr) {
        platform.Format(manager->gridSize, manager->autoAdjustTextureToGrid);
    } else {
        platform.Format();
    }
}
