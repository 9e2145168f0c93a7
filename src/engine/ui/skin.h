#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/render/draw_list.h"

namespace engine {
class FieldReader;
class SceneObject;
}  // namespace engine

namespace engine::ui {

// The one look every panel shares, as data ("ui/skin" is <content>/ui/skin.json): a palette of
// named colours and named styles. A style sets fields of the widgets on an object, by the
// fields' own names:
//   "image"      the Image on the object          "selectable" its Button, Slider or Toggle
//   "text"       the Text on the object           "label"      every Text below the object
//   "children"   {child name: style}, for the parts of a composite widget (a slider's "Fill")
//   "extends"    a style whose settings come first
// A colour may name a palette entry as "$gold". Every style is tried on fresh widgets when the
// skin is read, so a typo stops the program with the file and the field.
//
// Styles are applied once, when a widget is made (SkinStyle, or Apply from code); what a panel
// changes later (its texts, icons, interactable state) is its own.
class Skin {
  public:
    static constexpr const char* kAsset = "ui/skin";

    static Skin FromJson(const FieldReader& root);
    // The shipped skin, read once.
    static std::shared_ptr<const Skin> Shipped();

    bool HasStyle(std::string_view style) const;
    // Sets the style's fields on `object` and its parts; an unknown style logs a warning and
    // changes nothing.
    void Apply(SceneObject& object, std::string_view style) const;
    // A palette colour; opaque magenta for a name the palette lacks, so it shows.
    Color PaletteColor(std::string_view name) const;

    Skin();
    ~Skin();
    Skin(Skin&&) noexcept;
    Skin& operator=(Skin&&) noexcept;

  private:
    void ApplyResolved(SceneObject& object, const nlohmann::json& style,
                       const std::string& where) const;

    std::string file_;
    std::map<std::string, Color, std::less<>> palette_;
    // Styles with palette names and "extends" already resolved.
    std::unique_ptr<nlohmann::json> styles_;
};

}  // namespace engine::ui
