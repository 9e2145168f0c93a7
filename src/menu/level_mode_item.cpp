/*
 * Colours one mode mark from a palette set on the component and switches its glow and done tick.
 */
#include "menu/level_mode_item.h"

namespace {

// A palette that is too short falls back to Color(1.0f) instead of reading past its end: with two
// entries the background is still coloured, while frame and icon get the fallback.
engine::Color ColorAt(const std::vector<engine::Color>& colors, size_t index) {
    return index < colors.size() ? colors[index] : engine::Color(1.0f);
}

}  // namespace

void LevelModeItem::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "IconImage", IconImage);
    engine::Field(v, "MainBg", MainBg);
    engine::Field(v, "FrameImage", FrameImage);
    engine::Field(v, "BgFxImage", BgFxImage);
    engine::Field(v, "CheckDoneObj", CheckDoneObj);
    engine::Field(v, "UseColor", UseColor);
}

void LevelModeItem::SetImageActive(bool active) {
    if (engine::ui::Image* bg = MainBg.Get()) bg->SetColor(ColorAt(UseColor, 1));
    const engine::Color look = ColorAt(UseColor, active ? 2 : 3);
    if (engine::ui::Image* frame = FrameImage.Get()) frame->SetColor(look);
    if (engine::ui::Image* icon = IconImage.Get()) icon->SetColor(look);
    if (engine::ui::Image* glow = BgFxImage.Get()) glow->Owner()->SetActive(active);
    // Changing the look also clears the tick, so call SetDone(true) after SetImageActive, never
    // before it.
    SetDone(false);
}

void LevelModeItem::SetDone(bool done) {
    if (engine::SceneObject* tick = CheckDoneObj.Get()) tick->SetActive(done);
}
