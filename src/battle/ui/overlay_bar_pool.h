#pragma once

#include <vector>

#include "battle/ui/ui.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

// The pools of the unit overlays: copies of one template bar (or floating text) in the scene,
// each carrying an item component. A pool only grows; a bar is free again once its unit has
// gone, a text once it has finished showing.
namespace overlay_bars {

// Takes `bar` into the pool, giving it an item component when it has none.
template <class Item>
Item* Add(std::vector<engine::Ref<Item>>& pool, engine::SceneObject* bar) {
    auto* item = bar->GetComponent<Item>();
    if (item == nullptr) item = bar->AddComponent<Item>();
    item->Init();
    pool.emplace_back(item);
    return item;
}

// The template as the first bar and count - 1 copies of it; nothing without a template.
template <class Item>
void Fill(std::vector<engine::Ref<Item>>& pool, engine::SceneObject* templateBar, int count) {
    if (templateBar == nullptr) return;
    Add(pool, templateBar);
    for (int i = 1; i < count; ++i) Add(pool, UI::Clone(templateBar));
}

// A free bar, a new copy of the template when none is; -1 without a template.
template <class Item>
int Unused(std::vector<engine::Ref<Item>>& pool, engine::SceneObject* templateBar) {
    for (size_t i = 0; i < pool.size(); ++i) {
        const Item* item = pool[i].Get();
        if (item != nullptr && item->IsFree()) return static_cast<int>(i);
    }
    if (templateBar == nullptr) return -1;
    Add(pool, UI::Clone(templateBar));
    return static_cast<int>(pool.size()) - 1;
}

// The bar already following `target`; -1 when none is.
template <class Item, class Target>
int Following(const std::vector<engine::Ref<Item>>& pool, const Target* target) {
    for (size_t i = 0; i < pool.size(); ++i) {
        const Item* item = pool[i].Get();
        if (item != nullptr && item->Follows(target)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace overlay_bars
