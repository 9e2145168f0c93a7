#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// One reward cell (an icon and an amount), shared by the level popup, the premium gift and
// the shop's offers. Display only here; the shop gives its cells a tap of their own.
class itemLevelReward : public engine::Component {
    ENGINE_COMPONENT(itemLevelReward)
  public:
    engine::Ref<engine::ui::Image> ItemImage;
    engine::Ref<engine::ui::Text> NumberTxt;
    engine::Ref<engine::ui::Text> ValueTxt;
    int OrderPackID = -1;
    int ItemID = -1;
    engine::Ref<engine::ui::Button> ThisBtn;

    void SetValue(const std::string& text);
    void SetIcon(const std::string& sprite);

    void Visit(engine::FieldVisitor& v) override {
        engine::Component::Visit(v);
        engine::Field(v, "ItemImage", ItemImage);
        engine::Field(v, "NumberTxt", NumberTxt);
        engine::Field(v, "ValueTxt", ValueTxt);
        engine::Field(v, "OrderPackID", OrderPackID);
        engine::Field(v, "ItemID", ItemID);
        engine::Field(v, "ThisBtn", ThisBtn);
    }
};

inline void itemLevelReward::SetValue(const std::string& text) {
    if (engine::ui::Text* value = ValueTxt.Get()) value->SetText(text);
}

inline void itemLevelReward::SetIcon(const std::string& sprite) {
    if (engine::ui::Image* image = ItemImage.Get()) image->SetSprite(sprite);
}
