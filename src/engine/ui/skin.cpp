/*
 * Turns JSON with a palette and named styles into flat, ready styles, then copies their fields
 * onto live widgets. Loading has a fixed order: the palette is read first, each style is laid over
 * the one it extends, its "$" names become colour arrays, and the results are tried on throwaway
 * widgets. Applying therefore needs no inheritance or palette lookup: it walks the flat style
 * alongside the object tree and loads each section into the matching component. A misfit found
 * while applying is logged as a warning instead of reaching the caller.
 */
#include "engine/ui/skin.h"

#include <nlohmann/json.hpp>

#include "engine/core/json_fields.h"
#include "engine/core/scene_object.h"
#include "engine/services/assets.h"
#include "engine/services/json_util.h"
#include "engine/services/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine::ui {

namespace {

using nlohmann::json;

// The style itself is depth 0, so up to eight "extends" steps are followed and the ninth fails.
// This bound is what ends the recursion when styles extend each other.
constexpr int kMaxExtendsDepth = 8;

// Sections over widgets; each names what a style may set.
void ApplySection(const FieldReader& section, Component& widget) {
    LoadFields(section, {}, [&widget](FieldVisitor& v) { widget.Visit(v); });
}

// "$name" strings become palette colours, everywhere in the style.
// (A style's keys may come from the style it extends, so the complaint names the style.)
void ResolvePalette(json& node, const std::map<std::string, Color, std::less<>>& palette,
                    const FieldReader& style) {
    if (node.is_string()) {
        const std::string text = node.get<std::string>();
        if (!text.empty() && text[0] == '$') {
            auto found = palette.find(std::string_view(text).substr(1));
            // Fail must not return, because the next line dereferences the iterator.
            if (found == palette.end()) style.Fail("no palette colour named '" + text + "'");
            const Color& c = found->second;
            // The palette name is replaced in place by four numbers: with gold read as [1, 0.5,
            // 0], "$gold" ends up as [1, 0.5, 0, 1].
            node = json::array({c.r, c.g, c.b, c.a});
        }
        return;
    }
    if (node.is_object()) {
        for (auto& [key, value] : node.items()) ResolvePalette(value, palette, style);
    } else if (node.is_array()) {
        for (auto& value : node) ResolvePalette(value, palette, style);
    }
}

// A later value wins; objects merge key by key.
void Merge(json& into, const json& from) {
    for (auto& [key, value] : from.items()) {
        // Only two objects merge; arrays and plain values are replaced whole. Merging {"image":
        // {"b": 3}} into {"image": {"a": 1, "b": 2}} gives {"image": {"a": 1, "b": 3}}.
        if (value.is_object() && into.contains(key) && into[key].is_object()) {
            Merge(into[key], value);
        } else {
            into[key] = value;
        }
    }
}

// Returns the named style with its bases folded in, the most distant base first so nearer styles
// override it. The name must exist in styles: the loader passes names it iterates over, and the
// recursive call checks the base name beforehand.
json Flatten(const json& styles, const std::string& name, const FieldReader& where, int depth) {
    if (depth > kMaxExtendsDepth) where.Fail("styles extend each other in a circle");
    const json& own = styles.at(name);
    json out = json::object();
    if (own.contains("extends")) {
        const FieldReader base = where.Field("extends");
        const std::string baseName = base.AsString();
        if (!styles.contains(baseName)) base.Fail("no style named '" + baseName + "'");
        out =
            Flatten(styles, baseName, FieldReader(styles, where.File()).Field(baseName), depth + 1);
    }
    json copy = own;
    // Dropped because Validate does not accept this key. Only the top level of a style is handled,
    // so "extends" inside a "children" entry is rejected there.
    copy.erase("extends");
    Merge(out, copy);
    return out;
}

// Loads each section into a temporary widget purely for the errors this raises, and recurses so
// that nested child styles obey the same key list.
void Validate(const FieldReader& style) {
    style.ExpectKeys({"image", "selectable", "text", "label", "children"});
    if (auto image = style.OptionalField("image")) {
        Image probe;
        ApplySection(*image, probe);
    }
    if (auto selectable = style.OptionalField("selectable")) {
        // One Button stands for all selectables here, so a "selectable" section has to fit
        // Button's fields even if the style is meant for a slider.
        Button probe;
        ApplySection(*selectable, probe);
    }
    for (const char* key : {"text", "label"}) {
        if (auto text = style.OptionalField(key)) {
            Text probe;
            ApplySection(*text, probe);
        }
    }
    if (auto children = style.OptionalField("children")) {
        children->ExpectObject();
        for (auto& [name, child] : children->Node().items()) {
            (void)child;
            Validate(children->Field(name));
        }
    }
}

// Walks the whole subtree depth first, starting at the children, so a Text on the object itself is
// left to the "text" section.
void LabelsBelow(SceneObject& object, const FieldReader& section) {
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        SceneObject* child = object.Child(i);
        if (Text* text = child->GetComponent<Text>()) ApplySection(section, *text);
        LabelsBelow(*child, section);
    }
}

}  // namespace

// The special members are defined here because the header only forward-declares json, and
// unique_ptr needs the complete type to destroy it. A moved-from Skin has a null styles_, so
// assign to it before calling its lookups.
Skin::Skin() : styles_(std::make_unique<json>(json::object())) {}
Skin::~Skin() = default;
Skin::Skin(Skin&&) noexcept = default;
Skin& Skin::operator=(Skin&&) noexcept = default;

Skin Skin::FromJson(const FieldReader& root) {
    root.ExpectKeys({"palette", "styles"});
    Skin skin;
    skin.file_ = root.File();
    if (auto palette = root.OptionalField("palette")) {
        palette->ExpectObject();
        for (auto& [name, value] : palette->Node().items()) {
            (void)value;
            const std::vector<float> c = palette->FloatList(name);
            if (c.size() != 3 && c.size() != 4)
                palette->Field(name).Fail("expected 3 or 4 numbers");
            skin.palette_[name] = Color(c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0f);
        }
    }
    // The palette has to be complete by now, since the loop below replaces colour names at once.
    const FieldReader styles = root.Object("styles");
    json resolved = json::object();
    for (auto& [name, value] : styles.Node().items()) {
        (void)value;
        json flat = Flatten(styles.Node(), name, styles.Field(name), 0);
        ResolvePalette(flat, skin.palette_, styles.Field(name));
        // Results go into a separate object so Flatten keeps reading the raw styles, whatever
        // order they are visited in.
        resolved[name] = std::move(flat);
    }
    *skin.styles_ = std::move(resolved);
    // Tried on fresh widgets now, so a bad field never waits for the panel that uses it.
    const FieldReader check(*skin.styles_, skin.file_ + " (styles)");
    for (auto& [name, value] : skin.styles_->items()) {
        (void)value;
        Validate(check.Field(name));
    }
    return skin;
}

std::shared_ptr<const Skin> Skin::Shipped() {
    return Assets::Load<Skin>(kAsset);
}

bool Skin::HasStyle(std::string_view style) const {
    return styles_->contains(std::string(style));
}

Color Skin::PaletteColor(std::string_view name) const {
    auto found = palette_.find(name);
    return found != palette_.end() ? found->second : Color(1.0f, 0.0f, 1.0f, 1.0f);
}

void Skin::Apply(SceneObject& object, std::string_view style) const {
    const std::string name(style);
    if (!styles_->contains(name)) {
        Log::Warning("Skin has no style '" + name + "' (on " + object.Name() + ")");
        return;
    }
    try {
        // Sections applied before a failure keep their effect; nothing is rolled back.
        ApplyResolved(object, styles_->at(name), name);
    } catch (const AssetError& error) {
        // A field the style sets that this kind of widget lacks.
        Log::Warning(std::string("Skin style '") + name + "' does not fit " + object.Name() + ": " +
                     error.what());
    }
}

void Skin::ApplyResolved(SceneObject& object, const json& style, const std::string& where) const {
    const FieldReader reader(style, file_ + " style " + where);
    if (auto section = reader.OptionalField("image")) {
        if (Image* image = object.GetComponent<Image>()) ApplySection(*section, *image);
    }
    if (auto section = reader.OptionalField("selectable")) {
        if (Selectable* selectable = object.GetComponent<Selectable>()) {
            ApplySection(*section, *selectable);
            // Called after the fields are loaded, so the transition works from the new settings.
            selectable->UpdateTransition();
        }
    }
    if (auto section = reader.OptionalField("text")) {
        if (Text* text = object.GetComponent<Text>()) ApplySection(*section, *text);
    }
    // Labels come before children, so a child's own "text" section overrides what the shared
    // "label" section set.
    if (auto section = reader.OptionalField("label")) LabelsBelow(object, *section);
    if (style.contains("children")) {
        for (auto& [childName, childStyle] : style.at("children").items()) {
            // A child the object lacks is skipped silently. The path grows with each level, as in
            // "slider/Fill", so a warning shows which part failed.
            if (SceneObject* child = object.FindChild(childName)) {
                ApplyResolved(*child, childStyle, where + "/" + childName);
            }
        }
    }
}

}  // namespace engine::ui
