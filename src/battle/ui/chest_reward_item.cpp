/*
 * Shows a reward by writing a sprite name and an amount into two linked widgets, skipping one that
 * is missing, and lists the cell's fields for the visitor.
 */
#include "battle/ui/chest_reward_item.h"

#include "engine/core/fields.h"

void ChestRewardItem::Show(const std::string& sprite, const std::string& value) {
    if (engine::ui::Image* image = ImageThump.Get()) image->SetSprite(sprite);
    if (engine::ui::Text* text = ValueTxt.Get()) text->SetText(value);
}

void ChestRewardItem::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "ImageThump", ImageThump);
    engine::Field(v, "GoldSprite", GoldSprite);
    engine::Field(v, "GemSprite", GemSprite);
    engine::Field(v, "ValueTxt", ValueTxt);
}
