#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace engine {

// Design objects (towers, creeps, shots, effects, widgets) kept outside every scene. They never
// run hooks; World::Instantiate copies them into the scene.
//
// A template file is {"templates": [object, ...]}; an object is
//   {"name": "...", "layer": 0, "active": true, "position": [x, y, z],
//    "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//    "components": [{"type": "TypeName", "enabled": true, "fields": {...}}],
//    "children": [object, ...]}
// A reference field holds a path of child names from the template's root ("Turret/Muzzle"),
// "." for the root itself, "@Other" or "@Other/Child" for another template, or "" for none.
class TemplateStore {
  public:
    TemplateStore() = default;
    TemplateStore(const TemplateStore&) = delete;
    TemplateStore& operator=(const TemplateStore&) = delete;

    // Loads one template file by asset name ("templates/towers").
    void LoadAsset(const std::string& assetName,
                   const ComponentRegistry& registry = ComponentRegistry::Global());
    // Loads every *.json of a content folder in name order; references may cross files.
    void LoadFolder(const std::string& folder = "templates",
                    const ComponentRegistry& registry = ComponentRegistry::Global());
    // Loads parsed documents given with the labels errors should name.
    void LoadDocuments(const std::vector<std::pair<std::string, const nlohmann::json*>>& documents,
                       const ComponentRegistry& registry);

    // Adds a template built by code; its name must be new.
    SceneObject* Add(std::unique_ptr<SceneObject> root);
    SceneObject* Find(const std::string& name) const;
    // Resolves "@Name" or "@Name/Child/Path", in this store first, then in the fallback.
    Object* ResolveExternal(const std::string& reference) const;
    // Another store whose templates "@Name" references may name when this one has none of the
    // name (a scene file's store reads the unit templates so). It must outlive this store's
    // loads; none by default.
    void SetFallback(const TemplateStore* fallback) { fallback_ = fallback; }
    const std::vector<SceneObject*>& All() const { return order_; }
    void Clear();

    // The store the executable loads; tests may build their own.
    static TemplateStore& Global();

  private:
    std::map<std::string, std::unique_ptr<SceneObject>> templates_;
    std::vector<SceneObject*> order_;
    const TemplateStore* fallback_ = nullptr;
};

}  // namespace engine
