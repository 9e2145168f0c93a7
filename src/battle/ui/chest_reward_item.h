#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// One reward cell of a result or chest reveal: a picture and an amount. The cell carries its own
// gold and gem pictures; the screen showing it puts one of them, or a picture of its own, into
// the main image. Display only.
class ChestRewardItem : public engine::Component {
    ENGINE_COMPONENT(ChestRewardItem)
  public:
    engine::Ref<engine::ui::Image> ImageThump;
    std::string GoldSprite;
    std::string GemSprite;
    engine::Ref<engine::ui::Text> ValueTxt;

    void Show(const std::string& sprite, const std::string& value);

    void Visit(engine::FieldVisitor& v) override;
};
