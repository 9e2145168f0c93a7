#pragma once

#include <cstdint>
#include <vector>

#include "data/design_records.h"
#include "data/game_enums.h"
#include "data/my_user_data.h"
#include "data/tracking_enum.h"
#include "data/user_data.h"
#include "data/user_tracking_data.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class SceneObject;
}

// The save hub: the one owner of the live profile and usage record for the whole run. The
// first instance to wake is kept across scene loads and loads (or creates) both records; a
// later copy destroys its object and does nothing else. Screens change the live profile in
// place through _GlobalUserData() and then call SaveGame(), which writes it whole; nothing is
// written on quit or on a timer.
class GameDataManager : public engine::Component {
    ENGINE_COMPONENT(GameDataManager)
  public:
    // The single instance; empty until the boot scene created it.
    static engine::Ref<GameDataManager> GameDataInstance;

    UserData userData;
    UserTrackingData _userTrackingData;
    MyUserData _myUserData;

    // The live records of the instance. Asking before the hub exists is a programming error
    // and throws std::logic_error (the boot scene creates the hub before anything else runs).
    static UserData& _GlobalUserData();
    static UserTrackingData& _TrackingData();
    static bool Exists() { return static_cast<bool>(GameDataInstance); }

    void SaveGame();
    void LoadGame();
    void InitTrackingData();
    UserTrackingData LoadTrackingData();
    UserTrackingData CreateNewTrackingData();
    void SaveTrackingData();
    UserTrackingData& GetTrackingData() { return _userTrackingData; }

    // The chapter selected in the stored profile (not the live one).
    int GetCurrentChap();
    int GetStarCompleteByLv(const SaveLevelData& levelData) const;

    // Books a campaign win of the profile's current chapter and level and saves.
    void SetCompleteCurrentLevel();
    // Creates the owned-unit records and the line-up on a profile that has none, and adds
    // records for units the design tables gained since the profile was made; saves when it
    // changed anything.
    void InitAllTower(const std::vector<UnitTemplateInfo>& towers,
                      const std::vector<UnitTemplateInfo>& ships,
                      const std::vector<UnitTemplateInfo>& drones,
                      const std::vector<PilotScriptableObj>& pilots);
    // Adds Value to (IsAdd) or sets the progress of every goal mission of the kind; saves.
    void AddGoalValue(EGoalType goalType, int Value, bool IsAdd);
    // The same without the save, for a change that must reach the store in one write together
    // with others (a fusion).
    void AddGoalValueUnsaved(EGoalType goalType, int Value, bool IsAdd);
    // How many times the profile has been written since the hub woke.
    int SaveCount() const { return saveCount_; }
    // Destroys every child object of `parent` (list views rebuild their rows with it).
    static void ClearChild(engine::SceneObject* parent);
    // Goal values of a chapter reached: ReachChapter, and AngelSlot at the team-slot gates;
    // on a profile that has its Diva team lists, the slots of the gates reached open too.
    void SetUnlockSlotangel(int CurrentChap);

    // --- Divas: the one factory every reward source calls (game_data_manager_divas.cpp).
    // Makes one Diva and adds her to the profile: a negative SetRarity asks for a drawn rarity
    // (0..2), a negative DivaID for a drawn picture. Both are drawn in any case, so the order
    // of draws is the same for every caller. Saves, advances the Diva goals, raises the
    // new-Diva event.
    void NewDivaAngel(int SetRarity, int DivaID);
    // Rarity 0..2 by the weights 720, 270, 10 of 1000.
    static int GetRarityDiva();
    // The attack-bonus draw of a rarity (Common 0.03..0.04 ... Divine 0.14..0.16); 0 for a
    // rarity outside 0..4.
    static float GetBuffNum(int RareNum);
    // Four generated abilities, RareLv 1..4.
    static std::vector<DivaAbility> CreateListDivaAb();

    // --- Usage tracking.
    // Counts, mirrors into the goals and reports; then saves the record and checks the
    // play-time and chain milestones.
    void AddTrackingEvent(TrackingEnum trackingEnum, int Value);
    void checktimeMinute();
    void CheckChain();
    static int GetPlaytimeMinute(std::int64_t spanTicks);
    // The day count of a battle end: on a new calendar day resets PlayTimePerday, stamps the
    // day and counts PlayDay; on the same day counts PlayTimePerday.
    void AddPlayPerDay();

    // Gives a profile of an older or damaged shape the campaign records the game indexes (60
    // chapters of 10 levels, three star and chest entries each), without touching what it has.
    // Records made anew open as the campaign would have opened them (a chapter's first level
    // once the chapter before is cleared; chapter 0's always), and when the selection was lost
    // with them the level the profile plays next is selected again (else the first level), so
    // the player can always play. True when something was added.
    static bool CompleteCampaignRecords(UserData& profile);

  protected:
    void OnCreated() override;

  private:
    void LogAnalytics(const char* name, const std::string& value);

    int saveCount_ = 0;
};
