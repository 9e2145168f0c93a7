/*
 * Creates Divas through the save hub with scripted random draws, then compares the profile, and in
 * places the copy read back from the save store, with hand-worked values. The scripted source is
 * installed before the hub is made, and draws must be queued in the exact order in which the hub
 * takes them, since one missing or extra entry shifts the meaning of those behind it. The
 * parameterized suites call the static rarity and ability functions directly at the edges of their
 * ranges. The closing tests follow the identity counter and the team slots that chapter progress
 * opens.
 */
#include <gtest/gtest.h>

#include <memory>

#include "data/diva_rules.h"
#include "data/my_event_control.h"
#include "data/save_json_reader.h"
#include "data_test_support.h"
#include "engine/services/random.h"

namespace {

using data_testing::DataTest;
using data_testing::Mission;

class DivaFactoryTest : public DataTest {
  protected:
    // The base setup has to come first: it resets the static state and builds the world that
    // MakeHub adds the hub to.
    void SetUp() override {
        DataTest::SetUp();
        random_ = &engine::Services::Set(std::make_unique<engine::ScriptedRandom>());
        hub_ = MakeHub();
    }
    engine::ScriptedRandom& Rolls() { return *random_; }
    UserData& Profile() { return hub_->userData; }
    // Parses the saved text anew on each call, so a check against it shows that a change reached
    // the store and not just the profile in memory. A save must have happened before the call,
    // because value() needs a text to be there.
    UserData Stored() {
        return SaveJsonReader::Read<UserData>(Store().ReadString("UserData").value());
    }
    // Answers with the progress of the first mission of the type. The -1 for an absent mission
    // keeps it apart from a mission that is present but still at 0.
    int Goal(EGoalType type) const {
        for (const GoalMission& mission : hub_->userData.GoalMissions) {
            if (mission._Type == type) return mission.CurrentExp;
        }
        return -1;
    }
    // The draws of one new Diva before her abilities: picture, rarity roll, start wave and the
    // attack bonus.
    void QueueHead(int picture, int rarityRoll, int wave, int bonusPercent) {
        // PushExact states the drawn number itself, while PushUnit gives a position from 0 to 1
        // within the range of the draw. The bonus is queued in whole percent, so 6 ends up as a
        // DamageBuff of 0.06.
        Rolls().PushExact(static_cast<float>(picture));
        Rolls().PushExact(static_cast<float>(rarityRoll));
        Rolls().PushExact(static_cast<float>(wave));
        Rolls().PushExact(static_cast<float>(bonusPercent));
    }
    // Four abilities of kind TowerBuild, which draw nothing beyond their kind.
    void QueuePlainAbilities() {
        // 10 is the number of EnumDivaAb::TowerBuild. Four pushes are enough for the whole list,
        // one for each ability.
        for (int i = 0; i < 4; ++i) Rolls().PushExact(10);
    }

    engine::ScriptedRandom* random_ = nullptr;
    GameDataManager* hub_ = nullptr;
};

// Picture, rarity, start wave, attack bonus, then per ability its kind and its value.
TEST_F(DivaFactoryTest, DrawsComeInTheirOrder) {
    QueueHead(12, 850, 4, 6);
    Rolls().PushExact(0).PushExact(0.1f);  // Damage 0.1 x 0.5
    Rolls().PushExact(6).PushExact(640);   // CoinPerDay ceil(1 x 640)
    Rolls().PushExact(10);                 // TowerBuild: no value draw
    Rolls().PushExact(5).PushExact(4);     // StartGold 4 x 4
    hub_->NewDivaAngel(-1, -1);
    // Eleven draws are four for the head, two for each of the three abilities with a value and one
    // for TowerBuild. Remaining shows that nothing queued was left over, and Draws that nothing
    // was taken beyond the script.
    EXPECT_EQ(Rolls().Remaining(), 0u);
    EXPECT_EQ(Rolls().Draws(), 11u);

    ASSERT_EQ(Profile().AllDivaInfos.size(), 1u);
    const DivaInfo& diva = Profile().AllDivaInfos[0];
    // A new Diva takes the current SttDivaID as her identity and the counter then moves on, here
    // from 0 to 1.
    EXPECT_EQ(diva.UniqueID, 0);
    EXPECT_EQ(Profile().SttDivaID, 1);
    EXPECT_EQ(diva.DivaID, 12);
    EXPECT_EQ(diva.RareNum, 1) << "850 of 1000 is Rare";
    EXPECT_EQ(diva.StartWave, 4);
    EXPECT_FLOAT_EQ(diva.DamageBuff, 0.06f);
    EXPECT_EQ(diva.Level, 1);
    EXPECT_TRUE(diva.IsNew);
    EXPECT_FALSE(diva.IsUsed);
    ASSERT_EQ(diva.ListDivaAbilities.size(), 4u);
    const EnumDivaAb kinds[] = {EnumDivaAb::Damage, EnumDivaAb::CoinPerDay, EnumDivaAb::TowerBuild,
                                EnumDivaAb::StartGold};
    const float values[] = {0.05f, 640.0f, 1.0f, 16.0f};
    for (int i = 0; i < 4; ++i) {
        // RareLv is the place in the list, 1 to 4, and not the rarity of the Diva, which is 1
        // here. The place also sets the scale of the value: Damage is halved in the first place,
        // and StartGold is multiplied by 4 in the fourth.
        EXPECT_EQ(diva.ListDivaAbilities[i].RareLv, i + 1);
        EXPECT_EQ(diva.ListDivaAbilities[i].AbType, kinds[i]);
        EXPECT_FLOAT_EQ(diva.ListDivaAbilities[i].BuffValue, values[i]);
    }
    // Saved at once.
    ASSERT_EQ(Stored().AllDivaInfos.size(), 1u);
    EXPECT_EQ(Stored().AllDivaInfos[0], diva);
}

// A caller's rarity and picture replace the drawn ones, but the draws still happen, so the
// rolls after them are the same whoever calls.
TEST_F(DivaFactoryTest, FixedRarityAndPictureStillDraw) {
    // Left to the draws, she would have picture 40 and, with a roll of 100, rarity 0. The bonus of
    // 9 percent fits the 0.08 to 0.10 of rarity 2 but lies outside the 0.03 to 0.04 of rarity 0.
    QueueHead(40, 100, 9, 9);
    QueuePlainAbilities();
    hub_->NewDivaAngel(2, 5);
    EXPECT_EQ(Rolls().Remaining(), 0u);
    const DivaInfo& diva = Profile().AllDivaInfos.at(0);
    EXPECT_EQ(diva.RareNum, 2);
    EXPECT_EQ(diva.DivaID, 5);
    EXPECT_EQ(diva.StartWave, 9);
    EXPECT_FLOAT_EQ(diva.DamageBuff, 0.09f) << "the bonus is drawn for the rarity given";
}

struct RarityCase {
    int roll;
    int rarity;
};

class RarityDraw : public DivaFactoryTest, public ::testing::WithParamInterface<RarityCase> {};

TEST_P(RarityDraw, WeightsSplitTheThousand) {
    Rolls().PushExact(static_cast<float>(GetParam().roll));
    EXPECT_EQ(GameDataManager::GetRarityDiva(), GetParam().rarity);
}

// The cases sit on both sides of each cut, so a comparison that is off by one fails. Rolls 0 to
// 719 give rarity 0, 720 to 989 give 1 and 990 to 999 give 2, which makes the weights 720, 270 and
// 10.
INSTANTIATE_TEST_SUITE_P(Rolls, RarityDraw,
                         ::testing::Values(RarityCase{0, 0}, RarityCase{719, 0}, RarityCase{720, 1},
                                           RarityCase{989, 1}, RarityCase{990, 2},
                                           RarityCase{999, 2}));

TEST_F(DivaFactoryTest, AttackBonusSpansEachRarity) {
    const float low[] = {0.03f, 0.05f, 0.08f, 0.11f, 0.14f};
    const float high[] = {0.04f, 0.07f, 0.10f, 0.13f, 0.16f};
    for (int r = 0; r < 5; ++r) {
        // The two units pin one draw to the bottom and the next to the top of the range, so the
        // calls below must keep this order. Five rarities with two draws each make the ten counted
        // at the end.
        Rolls().PushUnit(0.0f).PushUnit(1.0f);
        EXPECT_FLOAT_EQ(GameDataManager::GetBuffNum(r), low[r]) << "rarity " << r;
        EXPECT_FLOAT_EQ(GameDataManager::GetBuffNum(r), high[r]) << "rarity " << r;
    }
    EXPECT_EQ(GameDataManager::GetBuffNum(5), 0.0f);
    EXPECT_EQ(GameDataManager::GetBuffNum(-1), 0.0f);
    EXPECT_EQ(Rolls().Draws(), 10u) << "no draw for a rarity outside 0..4";
}

struct AbilityCase {
    EnumDivaAb kind;
    // The value at the bottom and the top of its draw, for the first and the fourth entry.
    float firstLow, firstHigh, fourthLow, fourthHigh;
};

class AbilityValues : public DivaFactoryTest, public ::testing::WithParamInterface<AbilityCase> {
  protected:
    // Queues and builds one list whose four entries share a kind, with each value at the same
    // position in its range. TowerBuild gets no value, because an extra push would be read as the
    // kind of the next entry.
    std::vector<DivaAbility> Generate(float unit) {
        for (int i = 0; i < 4; ++i) {
            Rolls().PushExact(static_cast<float>(GetParam().kind));
            if (GetParam().kind != EnumDivaAb::TowerBuild) Rolls().PushUnit(unit);
        }
        return GameDataManager::CreateListDivaAb();
    }
};

TEST_P(AbilityValues, ScaleWithTheEntryPosition) {
    const AbilityCase& c = GetParam();
    // The low list is built, and its draws used up, before those of the high list are queued, so
    // the two cannot mix.
    const std::vector<DivaAbility> low = Generate(0.0f);
    const std::vector<DivaAbility> high = Generate(1.0f);
    EXPECT_EQ(Rolls().Remaining(), 0u);
    EXPECT_FLOAT_EQ(low[0].BuffValue, c.firstLow);
    EXPECT_FLOAT_EQ(high[0].BuffValue, c.firstHigh);
    EXPECT_FLOAT_EQ(low[3].BuffValue, c.fourthLow);
    EXPECT_FLOAT_EQ(high[3].BuffValue, c.fourthHigh);
    for (const DivaAbility& ability : low) EXPECT_EQ(ability.AbType, c.kind);
}

// From Damage to StartGold the fourth place is exactly four times the first. The per-day kinds are
// rounded up after scaling, which bends that ratio: a GemPerDay draw of 1 gives ceil(0.5 x 1) = 1
// in the first place and 2 x 1 = 2 in the fourth. The CoinPerDay tops fit a draw of 1999 in the
// same way, with ceil(999.5) = 1000 and 2 x 1999 = 3998.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AbilityValues,
    ::testing::Values(AbilityCase{EnumDivaAb::Damage, 0.025f, 0.1f, 0.1f, 0.4f},
                      AbilityCase{EnumDivaAb::AttackSpeed, 0.0125f, 0.05f, 0.05f, 0.2f},
                      AbilityCase{EnumDivaAb::CritDamage, 0.05f, 0.15f, 0.2f, 0.6f},
                      AbilityCase{EnumDivaAb::CritChance, 0.005f, 0.015f, 0.02f, 0.06f},
                      AbilityCase{EnumDivaAb::Range, 0.025f, 0.05f, 0.1f, 0.2f},
                      AbilityCase{EnumDivaAb::StartGold, 3, 6, 12, 24},
                      AbilityCase{EnumDivaAb::CoinPerDay, 250, 1000, 1000, 3998},
                      AbilityCase{EnumDivaAb::GemPerDay, 1, 2, 2, 8},
                      AbilityCase{EnumDivaAb::ResPerDay, 1, 2, 2, 8},
                      AbilityCase{EnumDivaAb::HeartPerDay, 1, 2, 2, 8},
                      AbilityCase{EnumDivaAb::TowerBuild, 1, 1, 1, 1}),
    [](const auto& info) { return "Kind" + std::to_string(static_cast<int>(info.param.kind)); });

TEST_F(DivaFactoryTest, AnEpicDivaAdvancesBothGoalsAndAnnouncesHerself) {
    for (EGoalType type : {EGoalType::CollectAngel, EGoalType::EpicAngelNum,
                           EGoalType::LegendAngelNum, EGoalType::DiviAngelNum}) {
        Profile().GoalMissions.push_back(Mission(type));
    }
    int announced = 0;
    // The lambda holds a reference to a local variable, so it has to be unsubscribed before the
    // test returns. Target and key alone identify it, which is why the removal at the end can pass
    // nullptr as the function.
    MyEventControl::OnNewAngel += HubCallback<>::Of(this, 1, [&announced] { ++announced; });
    QueueHead(3, 0, 1, 8);
    QueuePlainAbilities();
    hub_->NewDivaAngel(2, -1);
    EXPECT_EQ(Goal(EGoalType::CollectAngel), 1);
    EXPECT_EQ(Goal(EGoalType::EpicAngelNum), 1);
    EXPECT_EQ(Goal(EGoalType::LegendAngelNum), 0);
    EXPECT_EQ(Goal(EGoalType::DiviAngelNum), 0);
    EXPECT_EQ(announced, 1);
    // Index 1 is EpicAngelNum, by the order in which the missions were added above.
    EXPECT_EQ(Stored().GoalMissions[1].CurrentExp, 1);

    // A Common one counts as collected only.
    QueueHead(3, 0, 1, 3);
    QueuePlainAbilities();
    hub_->NewDivaAngel(-1, -1);
    EXPECT_EQ(Goal(EGoalType::CollectAngel), 2);
    EXPECT_EQ(Goal(EGoalType::EpicAngelNum), 1);
    MyEventControl::OnNewAngel -= HubCallback<>::Of(this, 1, nullptr);
}

TEST_F(DivaFactoryTest, IdentitiesAreNeverReused) {
    // Nothing is queued here, so each draw falls back to the bottom of its range.
    Rolls().SetFallbackUnit(0.0f);
    hub_->NewDivaAngel(-1, -1);
    Profile().AllDivaInfos.clear();  // dismissed
    hub_->NewDivaAngel(-1, -1);
    ASSERT_EQ(Profile().AllDivaInfos.size(), 1u);
    // The counter survives the emptied list. An identity taken from the list size would be 0 again
    // and clash with references to the dismissed Diva.
    EXPECT_EQ(Profile().AllDivaInfos[0].UniqueID, 1);
    EXPECT_EQ(Profile().SttDivaID, 2);
}

TEST_F(DivaFactoryTest, ChapterGatesSetTheSlotGoalAndOpenSlots) {
    // ReachChapter records the chapter index itself, while AngelSlot records how many slots are
    // open at that index: 4 at index 2, and 5 at index 4.
    Profile().GoalMissions = {Mission(EGoalType::ReachChapter), Mission(EGoalType::AngelSlot)};
    // No team lists yet: only the goals move.
    hub_->SetUnlockSlotangel(2);
    EXPECT_EQ(Goal(EGoalType::ReachChapter), 2);
    EXPECT_EQ(Goal(EGoalType::AngelSlot), 4);
    EXPECT_TRUE(Profile().ListDivaSlotUnlock.empty());

    hub_->SetUnlockSlotangel(3);
    EXPECT_EQ(Goal(EGoalType::ReachChapter), 3);
    EXPECT_EQ(Goal(EGoalType::AngelSlot), 4) << "chapter index 3 is no gate";

    // With the lists, every slot whose gate is reached opens and is saved.
    Profile().ListDivaSlotUnlock = {true, true, false, false, false, false, false, false};
    Profile().ListIDDivaUsed.assign(8, -1);
    hub_->SetUnlockSlotangel(4);
    EXPECT_EQ(Goal(EGoalType::AngelSlot), 5);
    // Slots 2 and 3 had their gates passed while the list was still empty. They open now together
    // with slot 4, because the call looks at all gates reached and not just the newest one.
    const std::vector<bool> open = {true, true, true, true, true, false, false, false};
    EXPECT_EQ(Profile().ListDivaSlotUnlock, open);
    EXPECT_EQ(Stored().ListDivaSlotUnlock, open);
}

TEST_F(DivaFactoryTest, OpenSlotsFollowTheGates) {
    // The position is the chapter index and the value the number of open slots. It starts at 2 and
    // rises by one at indexes 1, 2, 4, 6, 9 and 14, up to 8.
    const int expected[] = {2, 3, 4, 4, 5, 5, 6, 6, 6, 7, 7, 7, 7, 7, 8, 8};
    for (int chapter = 0; chapter < 16; ++chapter) {
        EXPECT_EQ(diva_rules::OpenSlotsAtChapter(chapter), expected[chapter]) << chapter;
    }
}

}  // namespace
