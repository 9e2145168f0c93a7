/*
 * Fills a component registry with the concrete interface components, pairing each C++ type with
 * the string that names it in data. The headers are all included here because registering a
 * template argument needs the real type.
 */
#include "engine/ui/ui_components.h"

#include "engine/core/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/pointer_callbacks.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/skin_style.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"

namespace engine::ui {

// The strings are the data's side of the contract: a scene entry such as {"type": "SkinStyle"}
// refers to one of them, so renaming a string breaks the data that uses it. A new widget needs its
// own line here.
void RegisterUIComponents(ComponentRegistry& registry) {
    registry.Register<Button>("Button");
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<Image>("Image");
    registry.Register<InputField>("InputField");
    registry.Register<LayoutElement>("LayoutElement");
    registry.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    registry.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    registry.Register<PointerCallbacks>("PointerCallbacks");
    registry.Register<RectMask>("RectMask");
    registry.Register<RectTransform>("RectTransform");
    registry.Register<ScrollView>("ScrollView");
    registry.Register<SkinStyle>("SkinStyle");
    registry.Register<Slider>("Slider");
    registry.Register<Text>("Text");
    registry.Register<Toggle>("Toggle");
    registry.Register<ToggleGroup>("ToggleGroup");
}

}  // namespace engine::ui
