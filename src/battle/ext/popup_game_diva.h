#pragma once

#include <string>
#include <vector>

#include "data/user_data.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// One tile of the battle's Diva row: her picture, attack bonus and start wave, marked once she
// has acted. The panel fills and marks it; it has no behaviour of its own.
class IngameAngelItem : public engine::Component {
    ENGINE_COMPONENT(IngameAngelItem)
  public:
    engine::Ref<engine::ui::Image> AngelImage;
    int OrderID = -1;  // UniqueID of the Diva
    int DivaId = -1;
    bool StatusDone = false;
    engine::Ref<engine::SceneObject> CheckImage;  // the done mark
    engine::Ref<engine::ui::Text> BuffValue;
    engine::Ref<engine::ui::Text> WaveNumTxt;
    int WaveNum = 0;
    engine::Ref<engine::SceneObject> warpWaveName;  // the start-wave view
    engine::Ref<engine::SceneObject> ReadyObj;      // the acted mark

    void Visit(engine::FieldVisitor& v) override;
};

// The player's Diva team in battle. When the battle scene starts it shows a tile for each Diva
// of the team (as the Diva screen left it; changes made later are not seen). Each time a wave
// starts, the team Divas whose start wave it is act together: an announcement opens with one of
// them large, all of them in a row, a voice line and their summed attack bonus; every tower's
// attack grows by those bonuses through the battle's buff ledger, their open abilities add tower
// buffs, battle gold (paid as given) and random towers, and their tiles are marked. Waves do
// not repeat, so each Diva acts at most once a battle. The announcement closes by itself after
// `AnnouncementSeconds` of game time.
class PopupGameDiva : public engine::Component {
    ENGINE_COMPONENT(PopupGameDiva)
  public:
    static engine::Ref<PopupGameDiva> instance;
    static constexpr int kVoiceLines = 8;
    // A damaged save cannot make one wave build an endless number of towers.
    static constexpr int kMaxTowersPerWave = 32;

    engine::Ref<engine::SceneObject> WarpAngelItem;    // parent of the tiles
    engine::Ref<engine::SceneObject> AngelItemPrefab;  // template of one tile
    engine::Ref<engine::SceneObject> DivaPopup;        // the announcement
    engine::Ref<engine::ui::Image> MainChar;
    engine::Ref<engine::ui::Text> Titletxt;
    engine::Ref<engine::SceneObject> CoinObj;
    engine::Ref<engine::ui::Text> CoinTxt;
    engine::Ref<engine::ui::Text> powerUpTxt;
    engine::Ref<engine::SceneObject> warpAllDivaImage;  // parent of the acting Divas' pictures
    engine::Ref<engine::SceneObject> ItemList;          // template of one acting-Diva picture
    std::vector<DivaInfo> ListDivaInUse;
    std::vector<engine::Ref<IngameAngelItem>> AllAngelItems;
    std::vector<std::string> AngelVoice{
        "Processing... complete.", "Ready!",  "Power online.",   "Angel active.", "Core ready.",
        "Decrypting... done.",     "I'm in.", "Let's play, Sir."};
    float AnnouncementSeconds = 3.5f;

    void InitDivaAvaliable();
    void CheckAngelPerWave(int WaveNum);
    std::vector<DivaInfo> GetDivaInWave(int WaveNum) const;
    void ActiveAngelAb(const std::vector<DivaAbility>& ListAb);
    static const DivaInfo* GetDiva(int UniqueDivaID);
    static void ClearChild(engine::SceneObject* parent);
    // The clip of voice line `index`, synthesised beside the lines.
    static std::string VoiceClip(int index);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnStarted() override;
    void OnTornDown() override;

  private:
    engine::Routine CloseAnnouncement(float seconds);
    void MarkActed(int uniqueID);

    engine::RoutineHandle closing_;
};
