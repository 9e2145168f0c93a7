#include "battle/ui/check_ui_booster.h"

#include "data/my_level_config.h"
#include "engine/core/scene_object.h"

namespace {

// The resource entries of the four start boosters begin here.
constexpr size_t kFirstBoosterEntry = 11;

}  // namespace

void CheckUiBooster::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "ListImgBooster", ListImgBooster);
}

// A battle started on its own has no configuration and no boosters.
void CheckUiBooster::OnStarted() {
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    for (size_t i = 0; i < ListImgBooster.size(); ++i) {
        engine::ui::Image* image = ListImgBooster[i].Get();
        if (image == nullptr) continue;
        const bool chosen =
            config != nullptr && i < config->ListBoosterUse.size() && config->ListBoosterUse[i];
        image->Owner()->SetActive(chosen);
        if (!chosen) continue;
        const size_t entry = kFirstBoosterEntry + i;
        if (entry < config->ListResourceInfo.size()) {
            image->SetSprite(config->ListResourceInfo[entry].ResourceImageOne);
        }
    }
}
