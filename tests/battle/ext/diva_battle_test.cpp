/*
 * Plays campaign battles with a prepared Diva team and checks what happens when a wave starts:
 * ledger buffs, gold, summoned towers, the announcement and the team tiles. A test calls Team to
 * write the profile, then StartBattle, then NextWave once per wave. Buffs are compared with a
 * reading taken after the start, gold with what NextWave measured around the spawn call, and
 * towers with a counter on the random tower event. Team must come before StartBattle, and the
 * panel can be used only after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../menu/menu_golden.h"
#include "../battle_input_util.h"
#include "battle/core/perk_manager.h"
#include "battle/ext/my_game_control.h"
#include "battle/ext/my_tower_manager.h"
#include "battle/ext/popup_game_diva.h"
#include "battle/field/spawn_manager.h"
#include "data/data_scenes.h"
#include "data/game_data_manager.h"
#include "data/key_audio.h"
#include "data/my_event_control.h"
#include "data/my_level_config.h"
#include "engine/audio/sound_player.h"
#include "engine/services/clock.h"
#include "engine/services/random.h"
#include "engine/services/save_store.h"
#include "engine/services/services.h"

namespace {

using battle_testing::BattleInputTest;

// RareLv is one more than the position, and an ability acts once the Diva's RareNum reaches it.
// With RareNum 2 the abilities at positions 0 and 1 are open; with RareNum 0 none is.
DivaAbility Ability(EnumDivaAb kind, float value, int position) {
    DivaAbility ability;
    ability.RareLv = position + 1;
    ability.AbType = kind;
    ability.BuffValue = value;
    return ability;
}

// Builds a Diva marked as used but without a slot; Team gives her one from her place in the list.
DivaInfo TeamDiva(int uniqueID, int picture, int rarity, int wave, float bonus,
                  std::vector<DivaAbility> abilities) {
    DivaInfo diva;
    diva.UniqueID = uniqueID;
    diva.DivaID = picture;
    diva.RareNum = rarity;
    diva.StartWave = wave;
    diva.DamageBuff = bonus;
    diva.ListDivaAbilities = std::move(abilities);
    diva.IsUsed = true;
    return diva;
}

// An Epic Diva of wave 3 with +9 %: Range 0.04 and StartGold 10 open, two more locked.
DivaInfo EpicOfWaveThree() {
    return TeamDiva(7, 12, 2, 3, 0.09f,
                    {Ability(EnumDivaAb::Range, 0.04f, 0), Ability(EnumDivaAb::StartGold, 10, 1),
                     Ability(EnumDivaAb::Damage, 0.2f, 2), Ability(EnumDivaAb::TowerBuild, 1, 3)});
}

// A campaign battle (chapter 1, level 1) entered as the menus enter it, with the profile's Diva
// team in its slots.
class DivaBattleTest : public BattleInputTest {
  protected:
    // The store, the clock and the random source are replaced before the data manager is created,
    // so it comes up on them. A fixed time and a fixed seed keep runs repeatable.
    void SetUp() override {
        BattleInputTest::SetUp();
        engine::Services::SetStore(engine::SaveStore::Open(Dir() / "save.db"));
        engine::Services::Set(std::make_unique<engine::FixedClock>(
            engine::DateTime::Local(2025, 3, 14, 9, 0, 0, 7 * 60)));
        engine::Services::Set(std::make_unique<engine::SeededRandom>(5u));
        hub = World().CreateObject("GameDataManager")->AddComponent<GameDataManager>();
        World().CreateObject("MyLevelConfig")->AddComponent<MyLevelConfig>();
        RegisterMenuSceneShell(World());
        // Counts the requests for a random tower, so a test need not search the field for what was
        // built.
        MyEventControl::OnSpawnRandomTower +=
            HubCallback<>::Of(this, 1, [this] { ++randomTowers; });
    }

    // Takes at most eight Divas, one for each slot, because the slot index is not checked. Slots
    // left over hold -1, which marks them empty. The Divas are appended to the owned list, and the
    // save at the end keeps the stored profile in step with memory.
    void Team(const std::vector<DivaInfo>& divas) {
        UserData& profile = hub->userData;
        profile.ListIDDivaUsed.assign(8, -1);
        profile.ListDivaSlotUnlock.assign(8, true);
        for (size_t i = 0; i < divas.size(); ++i) {
            DivaInfo diva = divas[i];
            diva.SlotID = static_cast<int>(i);
            profile.ListIDDivaUsed[i] = diva.UniqueID;
            profile.AllDivaInfos.push_back(diva);
        }
        hub->SaveGame();
    }

    // The ledger's total of a stat for the first tower of the line-up.
    float Ledger(AbilityType type) const {
        // Returns -1 when there is no ledger or it is empty, so that case is not mistaken for a
        // real total of 0. Otherwise all entries of the stat are added up.
        const MyTowerManager* ledger = MyGameControl::instance->_MyTowerManager.Get();
        if (ledger == nullptr || ledger->_AllTowerBuff.empty()) return -1.0f;
        float total = 0.0f;
        for (const TowerBuffValue& entry : ledger->_AllTowerBuff.front().ListBuff) {
            if (entry._type == type) total += entry.BuffValue;
        }
        return total;
    }
    // Calls in the next wave as the spawn button does, as soon as the spawner takes the call
    // (a wave is spawned whole before the next may be called). The wave's start, and the Divas
    // acting on it, happen inside the call: `waveGold` is what the start paid, free of the
    // gold that kills bring between frames.
    void NextWave() {
        // A changed wave index is the sign that the spawner took the call; a refused call leaves
        // it as it was, and the loop tries again a frame later, for up to 3600 frames. FAIL leaves
        // only this helper, so the test itself goes on with waveGold as it was.
        const int before = SpawnManager::GetCurrentWaveIndex();
        for (int frame = 0; frame < 60 * 60; ++frame) {
            // Read anew before each attempt, since gold may change in the frames spent waiting.
            const int gold = Gold();
            SpawnManager::Spawn();
            if (SpawnManager::GetCurrentWaveIndex() != before) {
                waveGold = Gold() - gold;
                Frames(1);
                return;
            }
            Frames(1);
        }
        FAIL() << "the spawner took no call for a minute";
    }
    PopupGameDiva& Panel() { return *PopupGameDiva::instance; }
    bool AnnouncementShown() { return Panel().DivaPopup->ActiveInHierarchy(); }
    int PlayedCount(const std::string& clip) {
        int count = 0;
        for (const auto& played : SoundLog().History()) count += played.clipName == clip;
        return count;
    }

    // The hub is a component of an object in the world, which owns it; this is a plain pointer for
    // reaching the profile.
    GameDataManager* hub = nullptr;
    int randomTowers = 0;
    int waveGold = 0;
};

TEST_F(DivaBattleTest, TheTeamIsShownAtTheStart) {
    Team({EpicOfWaveThree(), TeamDiva(8, 40, 0, 5, 0.03f, {})});
    StartBattle();
    ASSERT_TRUE(PopupGameDiva::instance);
    ASSERT_EQ(Panel().AllAngelItems.size(), 2u);
    IngameAngelItem& first = *Panel().AllAngelItems[0];
    EXPECT_EQ(first.OrderID, 7);
    EXPECT_EQ(first.WaveNum, 3);
    EXPECT_EQ(first.AngelImage->Sprite(), "diva_12");
    // The bonus is stored as a fraction and shown as a percentage: 0.09 becomes +9%.
    EXPECT_EQ(first.BuffValue->GetText(), "+9%");
    EXPECT_EQ(first.WaveNumTxt->GetText(), "3");
    // Before her wave a tile shows the wave label and no check mark; once she has acted this is
    // reversed.
    EXPECT_TRUE(first.warpWaveName->ActiveInHierarchy());
    EXPECT_FALSE(first.CheckImage->ActiveInHierarchy());
    EXPECT_EQ(Panel().ListDivaInUse.size(), 2u);
    EXPECT_FALSE(AnnouncementShown());
}

// The Epic Diva of wave 3 acts at wave 3 only: her Range ability, then her own bonus, in the
// ledger; her 10 gold paid; the announcement with +9 % and +10.
TEST_F(DivaBattleTest, ADivaActsAtHerWaveWithHerBuffAndGold) {
    Team({EpicOfWaveThree()});
    StartBattle();
    // Taken after the start, because the first fill may already have put profile bonuses into
    // these totals. The later checks look at the difference.
    const float atk = Ledger(AbilityType::Atk);
    const float range = Ledger(AbilityType::Range);
    NextWave();
    NextWave();
    EXPECT_FALSE(AnnouncementShown()) << "waves 1 and 2 are not hers";
    EXPECT_FLOAT_EQ(Ledger(AbilityType::Atk), atk);

    NextWave();
    // The index counts from zero, while StartWave counts from one: her wave 3 is index 2.
    ASSERT_EQ(SpawnManager::GetCurrentWaveIndex(), 2) << "the third wave is running";
    EXPECT_TRUE(AnnouncementShown());
    // Attack rises by her own bonus alone. Her Damage ability of 0.2 needs rarity 3 and she has 2;
    // if it were counted, the rise would be 0.29.
    EXPECT_NEAR(Ledger(AbilityType::Atk), atk + 0.09f, 1e-5f);
    EXPECT_NEAR(Ledger(AbilityType::Range), range + 0.04f, 1e-5f);
    EXPECT_EQ(waveGold, 10);
    EXPECT_EQ(Panel().powerUpTxt->GetText(), "+9%");
    EXPECT_TRUE(Panel().CoinObj->ActiveInHierarchy());
    EXPECT_EQ(Panel().CoinTxt->GetText(), "+10");
    EXPECT_EQ(Panel().MainChar->Sprite(), "diva_12");
    EXPECT_EQ(randomTowers, 0) << "her tower ability is locked";
    const std::vector<std::string>& voices = Panel().AngelVoice;
    // The title may be any of the panel's lines, so the check is that it is one of them.
    EXPECT_NE(std::find(voices.begin(), voices.end(), Panel().Titletxt->GetText()), voices.end());
    EXPECT_EQ(PlayedCount(KeyAudio::Skill_wind), 1);
    IngameAngelItem& tile = *Panel().AllAngelItems[0];
    EXPECT_TRUE(tile.CheckImage->ActiveInHierarchy());
    EXPECT_TRUE(tile.ReadyObj->ActiveInHierarchy());
    EXPECT_FALSE(tile.warpWaveName->ActiveInHierarchy());

    Seconds(4.0f);
    EXPECT_FALSE(AnnouncementShown()) << "the announcement closes by itself";
    // The fourth wave shows that she does not act again: no new announcement, and the attack total
    // keeps a single 0.09.
    NextWave();
    EXPECT_FALSE(AnnouncementShown());
    EXPECT_NEAR(Ledger(AbilityType::Atk), atk + 0.09f, 1e-5f) << "once a battle";
}

// The Divas' gold is paid as it stands, whatever the perks do to battle gains.
TEST_F(DivaBattleTest, StartGoldIsPaidAsGiven) {
    // Rarity 0, wave 1 and no abilities: she triggers an announcement with nothing to pay, which
    // is the case where an added gain would show up.
    DivaInfo bare = TeamDiva(9, 5, 0, 1, 0.03f, {});
    Team({EpicOfWaveThree(), bare});
    StartBattle();
    // Perks that add 3 to every battle gain would make even no gold worth 3...
    PerkManager::rscGainMod = 3;
    // If the start gold went through the perks, this wave would pay 0 + 3 = 3 instead of nothing.
    NextWave();
    EXPECT_TRUE(AnnouncementShown()) << "the Common Diva of wave 1";
    EXPECT_EQ(waveGold, 0) << "no gold ability: nothing paid";
    // ...and a gain factor of 0 would make the Epic Diva's 10 gold worth nothing.
    PerkManager::rscGainMod = 0;
    PerkManager::rscGainMul = 0.0f;
    // These are waves 2 and 3. With a factor of 0 the Epic Diva's gold would come to 10 * 0 = 0 if
    // the perks applied.
    NextWave();
    NextWave();
    EXPECT_EQ(waveGold, 10);
}

TEST_F(DivaBattleTest, TwoDivasOfOneWaveActTogether) {
    // Rarity 1 is just enough to open the ability at position 0, so her 4 gold counts.
    DivaInfo second = TeamDiva(8, 33, 1, 3, 0.06f, {Ability(EnumDivaAb::StartGold, 4, 0)});
    Team({EpicOfWaveThree(), second});
    StartBattle();
    const float atk = Ledger(AbilityType::Atk);
    NextWave();
    NextWave();
    NextWave();
    // Both bonuses reach the ledger, 0.09 + 0.06 = 0.15, and both gold abilities are paid, 10 + 4
    // = 14. The panel shows the summed bonus, but its coin text holds a single ability's amount
    // and not the 14.
    EXPECT_NEAR(Ledger(AbilityType::Atk), atk + 0.15f, 1e-5f);
    EXPECT_EQ(waveGold, 14);
    EXPECT_EQ(Panel().powerUpTxt->GetText(), "+15%");
    EXPECT_EQ(Panel().CoinTxt->GetText(), "+4") << "the last gold ability found";
    const std::string main = Panel().MainChar->Sprite();
    // Either Diva of the wave may be the main picture, so both are accepted.
    EXPECT_TRUE(main == "diva_12" || main == "diva_33") << main;
    Frames(1);
    engine::SceneObject* row = Panel().warpAllDivaImage.Get();
    std::vector<std::string> pictures;
    for (size_t i = 0; i < row->ChildCount(); ++i) {
        // A destroyed child can still be listed under the row, so it is skipped to count just the
        // pictures on show. The rest follow the team's order.
        if (row->Child(i)->IsDestroyed()) continue;
        pictures.push_back(row->Child(i)->GetComponent<engine::ui::Image>()->Sprite());
    }
    EXPECT_EQ(pictures, (std::vector<std::string>{"diva_12", "diva_33"}));
    EXPECT_EQ(PlayedCount(KeyAudio::Skill_wind), 1) << "one announcement";
}

TEST_F(DivaBattleTest, TowerBuildAbilitiesSummonTowers) {
    // Rarity 4 opens all four abilities. Each of the two TowerBuild abilities asks for a tower,
    // and the two per-day abilities add none, so the count is 2.
    Team({TeamDiva(
        3, 2, 4, 1, 0.15f,
        {Ability(EnumDivaAb::TowerBuild, 1, 0), Ability(EnumDivaAb::TowerBuild, 1, 1),
         Ability(EnumDivaAb::HeartPerDay, 4, 2), Ability(EnumDivaAb::CoinPerDay, 900, 3)})});
    StartBattle();
    NextWave();
    EXPECT_EQ(randomTowers, 2);
}

TEST_F(DivaBattleTest, ACommonDivaAddsOnlyHerBonus) {
    // Even the first ability needs rarity 1, so a Diva of rarity 0 has all four locked. Her own
    // 0.03 does not depend on rarity and still reaches the attack total.
    Team({TeamDiva(4, 20, 0, 1, 0.03f,
                   {Ability(EnumDivaAb::Range, 0.1f, 0), Ability(EnumDivaAb::StartGold, 6, 1),
                    Ability(EnumDivaAb::TowerBuild, 1, 2), Ability(EnumDivaAb::Damage, 0.1f, 3)})});
    StartBattle();
    const float atk = Ledger(AbilityType::Atk);
    const float range = Ledger(AbilityType::Range);
    NextWave();
    EXPECT_NEAR(Ledger(AbilityType::Atk), atk + 0.03f, 1e-5f);
    EXPECT_FLOAT_EQ(Ledger(AbilityType::Range), range);
    EXPECT_EQ(waveGold, 0);
    EXPECT_EQ(randomTowers, 0);
    EXPECT_FALSE(Panel().CoinObj->ActiveInHierarchy());
}

TEST_F(DivaBattleTest, AWaveWithoutItsDivaDoesNothing) {
    // The waves played are 1 to 3, at indices 0 to 2. A StartWave of 0 would match the first of
    // them if it were compared with the index instead of the wave number; 40 is simply never
    // reached here.
    Team({TeamDiva(4, 20, 0, 0, 0.03f, {}), TeamDiva(5, 21, 0, 40, 0.03f, {})});
    StartBattle();
    const float atk = Ledger(AbilityType::Atk);
    for (int i = 0; i < 3; ++i) NextWave();
    EXPECT_FALSE(AnnouncementShown());
    EXPECT_FLOAT_EQ(Ledger(AbilityType::Atk), atk);
}

TEST_F(DivaBattleTest, NoTeamNoTiles) {
    // Team is not called, so the profile stays as the fixture made it. The panel must exist all
    // the same and take a wave start with nobody to act.
    StartBattle();
    ASSERT_TRUE(PopupGameDiva::instance);
    EXPECT_TRUE(Panel().AllAngelItems.empty());
    NextWave();
    EXPECT_FALSE(AnnouncementShown());
}

// The interface of the battle at the moment the Divas of wave 3 act; two start boosters sit in
// their row above the team's tiles.
TEST_F(DivaBattleTest, TheAnnouncementLooksAsBefore) {
    Team({EpicOfWaveThree(), TeamDiva(8, 33, 1, 3, 0.06f, {Ability(EnumDivaAb::StartGold, 4, 0)}),
          TeamDiva(9, 58, 3, 6, 0.12f, {})});
    // Set before the battle starts, so that the boosters at positions 0 and 2 are in their row
    // when the interface is drawn. The third Diva, of wave 6, is still waiting and gives the
    // picture a tile in its unused state.
    MyLevelConfig::instance->ListBoosterUse = {true, false, true, false};
    StartBattle();
    for (int i = 0; i < 3; ++i) NextWave();
    // A short, fixed wait puts the picture at the same moment of the announcement on each run,
    // well within the 4 seconds after which another test finds it closed.
    Seconds(0.2f);
    engine::ui::UISystem& ui = engine::ui::UISystem::Install(World());
    engine::OffscreenRenderer renderer(1366, 768);
    // Text is measured by the renderer that draws it, so layout and glyphs agree. The draw list is
    // built after this because it depends on those measurements.
    ui.SetTextMeasurer(&renderer.Measurer());
    engine::DrawList list;
    ui.DrawCanvases(list, {1366.0f, 768.0f});
    renderer.BeginFrame({0.03f, 0.04f, 0.09f, 1.0f});
    renderer.Draw(list);
    engine::Image image = renderer.ReadPixels();
    renderer.EndFrame();
    // The measurer belongs to the local renderer, while the UI system is installed in the world.
    // The pointer is cleared so it does not dangle once the renderer is gone.
    ui.SetTextMeasurer(nullptr);
    menu_testing::ExpectLooksAsBefore(image, "diva_announcement");
}

}  // namespace
