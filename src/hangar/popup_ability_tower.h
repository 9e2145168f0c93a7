#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// One stat row of the unit info popup: icon, stat name, value and the bonus of the player's
// upgrades in brackets. Data only.
class PopupAbilityTower : public engine::Component {
    ENGINE_COMPONENT(PopupAbilityTower)
  public:
    engine::Ref<engine::ui::Image> Icon;
    engine::Ref<engine::ui::Text> NameAb;
    engine::Ref<engine::ui::Text> MainAbTxt;
    engine::Ref<engine::ui::Text> BuffPercentTxt;

    void Visit(engine::FieldVisitor& v) override {
        engine::Component::Visit(v);
        engine::Field(v, "Icon", Icon);
        engine::Field(v, "NameAb", NameAb);
        engine::Field(v, "MainAbTxt", MainAbTxt);
        engine::Field(v, "BuffPercentTxt", BuffPercentTxt);
    }
};

// One information row (icon and text) of the battle's selected-tower panel. Data only.
class TowerInfoAbility : public engine::Component {
    ENGINE_COMPONENT(TowerInfoAbility)
  public:
    engine::Ref<engine::ui::Image> ImageIcon;
    engine::Ref<engine::ui::Text> Text;

    void Visit(engine::FieldVisitor& v) override {
        engine::Component::Visit(v);
        engine::Field(v, "ImageIcon", ImageIcon);
        engine::Field(v, "Text", Text);
    }
};
