#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menu/popup_collect_premium.h"
#include "menu/tower_upgrade_screen_base.h"

// The home panel (tab 2), the first thing the player sees: it fades the music in, shows the
// six-slot tower line-up with the equipped spaceship and drone, opens the level select, the
// daily quests and the galaxy panel, and pays two daily gifts. The idle gift grows with the
// time since it was last collected (up to two days) and with the stars earned; the premium
// gift pays its shop offer once per whole day elapsed. The gifts are evaluated at menu start
// only. One instance per menu scene, reached through `Instant`.
class HomeControl : public engine::Component {
    ENGINE_COMPONENT(HomeControl)
  public:
    static engine::Ref<HomeControl> Instant;

    static constexpr float kFadeStep = 0.08f;
    static constexpr float kFadeWait = 0.05f;
    static constexpr double kGiftCapDays = 2.0;
    static constexpr double kFirstCoins = 3000;
    static constexpr double kFirstGems = 100;
    static constexpr double kCollectThreshold = 100;

    engine::Ref<engine::SceneObject> ListItemHome;  // template of a line-up slot
    engine::Ref<engine::SceneObject> WarpList;
    engine::Ref<engine::ui::Button> MainTowerBtn;
    engine::Ref<engine::ui::Image> MainSpaceShipImage;
    engine::Ref<engine::ui::Image> mainDroneImage;
    engine::Ref<TowerUpgradeScreenBase> _towerUpgradeControl;
    engine::Ref<engine::SceneObject> LevelSelectObj;
    engine::Ref<engine::SceneObject> popupQuestObj;
    engine::Ref<engine::SceneObject> popupGalaxyScene;
    float GlobalVolume = 0.05f;
    engine::Ref<engine::ui::Text> GiftText;
    engine::Ref<engine::ui::Text> GiftGemText;
    engine::Ref<engine::ui::Button> CollectDailyBtn;
    double CoinValue = 0;
    double GemValue = 0;
    engine::Ref<engine::ui::Button> premiumSubBtn;
    engine::Ref<engine::SceneObject> HintCollect;
    engine::Ref<PopupCollectPremium> _PopupCollect;
    double PremiumTotalDay = 0;
    // The buttons that open the level select, the daily quests and the galaxy.
    engine::Ref<engine::ui::Button> PlayBtn;
    engine::Ref<engine::ui::Button> QuestBtn;
    engine::Ref<engine::ui::Button> GalaxyBtn;

    void InitAllTower();
    void ShowLevelSelect();
    void ShowDailyQuest();
    void ShowGalaxy();
    void ShowSpaceShip();
    void ShowTowerInfo(int TowerID);
    void PlayAudioID(const std::string& ID);
    void ClearChild(engine::SceneObject* tran);

    void initDailyGift();
    void collectDailyGift();
    void InitPremium();
    void PremiumClick();

    // True once the music fade-in has reached full volume.
    bool AudioFaded() const { return GlobalVolume >= 1.0f; }

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnDeactivated() override;
    void OnTornDown() override;

  private:
    engine::Routine StartAudio();
    void ShowGiftValues();
    void BindButtons();

    std::vector<std::pair<engine::Ref<engine::ui::Button>, int>> listeners_;
};
