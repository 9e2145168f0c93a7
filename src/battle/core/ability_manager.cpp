#include "battle/core/ability_manager.h"

engine::Ref<AbilityManager> AbilityManager::instance;

void AbilityManager::OnCreated() {
    instance = this;
}

void AbilityManager::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "rsc", rsc);
    engine::Field(v, "rscCap", rscCap);
    engine::Field(v, "abilityList", abilityList);
}

AbilityManager* AbilityManager::Live() {
    AbilityManager* manager = instance.Get();
    return manager != nullptr && !manager->IsDestroyed() ? manager : nullptr;
}

bool AbilityManager::IsEnabled() {
    return Live() != nullptr;
}

std::vector<Ability>& AbilityManager::GetAbilityList() {
    if (AbilityManager* manager = Live()) return manager->abilityList;
    static std::vector<Ability> none;
    none.clear();
    return none;
}

int AbilityManager::GetRsc() {
    AbilityManager* manager = Live();
    return manager != nullptr ? manager->rsc : 0;
}

int AbilityManager::GetRscCap() {
    AbilityManager* manager = Live();
    return manager != nullptr ? manager->rscCap : 0;
}

float AbilityManager::GetRscRatio() {
    AbilityManager* manager = Live();
    if (manager == nullptr || manager->rscCap == 0) return 0.0f;
    return static_cast<float>(manager->rsc) / static_cast<float>(manager->rscCap);
}
