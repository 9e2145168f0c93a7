/*
 * Turns template JSON into object trees without a world and keeps their roots by name. LoadAsset
 * and LoadFolder gather parsed documents for LoadDocuments, which works in passes over the whole
 * batch: build the hierarchies, fill the component fields with references resolved, run the loaded
 * hooks, then add the roots. References to other templates are looked up in the batch, then in
 * this store, then in the fallback store.
 */
#include "engine/core/template_store.h"
#include "engine/math/math.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/json_fields.h"
#include "engine/services/assets.h"

namespace engine {

namespace {

// One component's fields, put off until the batch is built, with the template root that its
// relative paths start from.
struct PendingFields {
    Component* component;
    FieldReader fields;
    SceneObject* root;
};

glm::vec3 ReadVector3(const FieldReader& node, std::string_view key, glm::vec3 fallback) {
    auto field = node.OptionalField(key);
    if (!field) return fallback;
    // A missing field takes the fallback, but one with a count other than three is reported and
    // not padded.
    if (field->Size() != 3) field->Fail("expected 3 numbers");
    return {field->Element(0).AsFloat(), field->Element(1).AsFloat(), field->Element(2).AsFloat()};
}

void ReadTransform(const FieldReader& node, SceneObject& object) {
    glm::vec3 euler = ReadVector3(node, "rotation", glm::vec3(0.0f));
    object.SetLocalPose(ReadVector3(node, "position", glm::vec3(0.0f)),
                        Euler(euler.x, euler.y, euler.z));
    object.SetLocalScale(ReadVector3(node, "scale", glm::vec3(1.0f)));
}

}  // namespace

void TemplateStore::LoadAsset(const std::string& assetName, const ComponentRegistry& registry) {
    auto document = Assets::LoadJson(assetName);
    LoadDocuments({{Assets::FileLabel(assetName), document.get()}}, registry);
}

void TemplateStore::LoadFolder(const std::string& folder, const ComponentRegistry& registry) {
    std::filesystem::path directory = Assets::ContentDir() / folder;
    std::vector<std::string> names;
    if (std::filesystem::is_directory(directory)) {
        for (const auto& entry : std::filesystem::directory_iterator(directory)) {
            if (entry.path().extension() == ".json") {
                names.push_back(folder + "/" + entry.path().stem().string());
            }
        }
    }
    // A directory is listed in no fixed order; sorting makes the load order, and so the order in
    // All, the same from run to run. A missing folder leaves the list empty and loads nothing.
    std::sort(names.begin(), names.end());
    // Holds the parsed files while documents points into them; LoadDocuments takes plain pointers.
    std::vector<std::shared_ptr<const nlohmann::json>> keep;
    std::vector<std::pair<std::string, const nlohmann::json*>> documents;
    for (const std::string& name : names) {
        keep.push_back(Assets::LoadJson(name));
        documents.push_back({Assets::FileLabel(name), keep.back().get()});
    }
    LoadDocuments(documents, registry);
}

void TemplateStore::LoadDocuments(
    const std::vector<std::pair<std::string, const nlohmann::json*>>& documents,
    const ComponentRegistry& registry) {
    // Every hierarchy of every file exists before any field is read, so references may point
    // anywhere, across files too. Nothing is added to the store unless all of it loads.
    std::vector<std::unique_ptr<SceneObject>> built;
    std::vector<PendingFields> pending;
    std::map<std::string, SceneObject*> names;
    for (const auto& [label, document] : documents) {
        FieldReader file(*document, label);
        file.ExpectObject();
        file.ExpectKeys({"templates"});
        for (const FieldReader& node : file.Array("templates")) {
            // Builds one object and, through itself, its children. A std::function lets the lambda
            // call itself by name; root is null for the top object, which then serves as the root
            // for everything below it.
            std::function<std::unique_ptr<SceneObject>(const FieldReader&, SceneObject*)> build =
                [&](const FieldReader& objectNode, SceneObject* root) {
                    objectNode.ExpectObject();
                    objectNode.ExpectKeys({"name", "layer", "active", "position", "rotation",
                                           "scale", "components", "children"});
                    auto object = std::make_unique<SceneObject>(objectNode.String("name"));
                    SceneObject* self = object.get();
                    SceneObject* templateRoot = root ? root : self;
                    int layer = objectNode.Int("layer", 0);
                    // Tested here before SetLayer would throw, so the error names the place in the
                    // file.
                    if (layer < 0 || layer > 31) objectNode.Field("layer").Fail("must be 0..31");
                    object->SetLayer(layer);
                    object->SetActive(objectNode.Bool("active", true));
                    ReadTransform(objectNode, *object);
                    for (const FieldReader& entry : objectNode.OptionalArray("components")) {
                        entry.ExpectObject();
                        entry.ExpectKeys({"type", "enabled", "fields"});
                        std::string type = entry.String("type");
                        std::unique_ptr<Component> component = registry.Create(type);
                        if (!component) {
                            entry.Field("type").Fail("unknown component type '" + type + "'");
                        }
                        component->SetEnabled(entry.Bool("enabled", true));
                        Component* raw = object->AddComponent(std::move(component));
                        if (entry.Has("fields")) {
                            // The raw pointers hold through the later moves, since moving a
                            // unique_ptr leaves the object where it is.
                            pending.push_back({raw, entry.Field("fields"), templateRoot});
                        }
                    }
                    for (const FieldReader& child : objectNode.OptionalArray("children")) {
                        object->AttachChild(build(child, templateRoot), -1);
                    }
                    return object;
                };
            auto root = build(node, nullptr);
            const std::string& name = root->Name();
            // The store names roots alone, so a child may share a template's name; a root's name
            // must be new to both the store and the files of this load.
            if (templates_.count(name) > 0 || names.count(name) > 0) {
                node.Field("name").Fail("template '" + name + "' is defined twice");
            }
            names[name] = root.get();
            built.push_back(std::move(root));
        }
    }

    auto resolveExternal = [&](const std::string& text) -> Object* {
        std::string path = text.substr(1);
        size_t slash = path.find('/');
        std::string name = path.substr(0, slash);
        SceneObject* root = nullptr;
        // For @Other/Child the name is Other and the rest is Child. Templates of this load come
        // first, as they are not in the store yet; a found template that lacks the child gives
        // null without asking the fallback.
        if (auto it = names.find(name); it != names.end()) root = it->second;
        if (root == nullptr) root = Find(name);
        if (root == nullptr)
            return fallback_ != nullptr ? fallback_->ResolveExternal(text) : nullptr;
        return slash == std::string::npos ? root : root->FindChild(path.substr(slash + 1));
    };
    for (const PendingFields& entry : pending) {
        // Plain paths start at the template's root and not at the object that holds the component,
        // so they can reach any branch.
        ReferenceResolver resolver = [&](const std::string& text) -> Object* {
            if (text == ".") return entry.root;
            if (!text.empty() && text[0] == '@') return resolveExternal(text);
            return entry.root->FindChild(text);
        };
        LoadFields(entry.fields, resolver, [&](FieldVisitor& v) { entry.component->Visit(v); });
    }
    std::function<void(SceneObject&)> loaded = [&](SceneObject& object) {
        // By index: a component may add another (a canvas its rectangle).
        for (size_t i = 0; i < object.Components().size(); ++i) {
            object.Components()[i]->OnFieldsLoaded();
        }
        for (size_t i = 0; i < object.ChildCount(); ++i) loaded(*object.Child(i));
    };
    // A separate pass, so each hook finds the fields of all templates in this load filled in.
    for (auto& root : built) loaded(*root);
    for (auto& root : built) Add(std::move(root));
}

SceneObject* TemplateStore::Add(std::unique_ptr<SceneObject> root) {
    if (!root || !root->IsTemplate()) throw std::invalid_argument("not a template object");
    std::string name = root->Name();
    if (templates_.count(name) > 0) {
        throw std::invalid_argument("template '" + name + "' already exists");
    }
    SceneObject* raw = root.get();
    templates_[name] = std::move(root);
    // The map sorts by name; this list keeps the order of adding.
    order_.push_back(raw);
    return raw;
}

SceneObject* TemplateStore::Find(const std::string& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

Object* TemplateStore::ResolveExternal(const std::string& reference) const {
    if (reference.empty() || reference[0] != '@') return nullptr;
    std::string path = reference.substr(1);
    size_t slash = path.find('/');
    SceneObject* root = Find(path.substr(0, slash));
    // The fallback gets the whole text, @ included, because it splits the reference itself.
    if (root == nullptr)
        return fallback_ != nullptr ? fallback_->ResolveExternal(reference) : nullptr;
    if (slash == std::string::npos) return root;
    return root->FindChild(path.substr(slash + 1));
}

void TemplateStore::Clear() {
    // The plain pointers go before the objects they point to. The fallback stays set.
    order_.clear();
    templates_.clear();
}

TemplateStore& TemplateStore::Global() {
    static TemplateStore store;
    return store;
}

}  // namespace engine
