/*
 * Checks the resource stock: gaining, spending, regeneration, matching to the resource table and
 * carrying over between battles. The tests write a table where the number of kinds matters, create
 * one manager and then work through static calls that act on that live instance. The table has to
 * be written before the manager is made, since the manager fits its lists to it when it starts. A
 * recorder, where attached, shows which calls announced a change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/core/rsc_db.h"
#include "battle/core/rsc_manager.h"
#include "battle_test_util.h"

namespace {

using battle_testing::BattleTest;
using battle_testing::EventRecorder;
using battle_testing::RscTable;

class RscManagerTest : public BattleTest {
  protected:
    // The fields are filled in through the callback so that the manager starts with them. The
    // stock read afterwards may differ in length from the one passed in, because it is fitted to
    // the table.
    RscManager* MakeManager(std::vector<int> stock, bool carryOver = false) {
        return AddConfigured<RscManager>("RscManager", [&](RscManager& r) {
            r.rscList = stock;
            r.carryOver = carryOver;
        });
    }
    // Tests attach it after making the manager, so the expected events cover only the calls that
    // follow.
    EventRecorder recorder;
};

// The gain is applied to a stock of 100, and "added" is the whole amount by which that stock
// changes.
struct RoundingCase {
    float gain;
    int added;
};

class GainRoundingTest : public RscManagerTest,
                         public ::testing::WithParamInterface<RoundingCase> {};

TEST_P(GainRoundingTest, GainsRoundEachEntryHalfToEven) {
    MakeManager({100});
    std::vector<float> gain{GetParam().gain};
    RscManager::GainRsc(gain);
    EXPECT_EQ(RscManager::GetResourceList()[0], 100 + GetParam().added);
}

// Ties go to the even neighbour: 2.5 adds 2, 3.5 adds 4 and -2.5 takes 2. The value 2.6 is no tie
// and adds 3. The last case leaves 100 - 120 = -20, so a gain does not stop at zero.
INSTANTIATE_TEST_SUITE_P(Cases, GainRoundingTest,
                         ::testing::Values(RoundingCase{2.5f, 2}, RoundingCase{3.5f, 4},
                                           RoundingCase{-2.5f, -2}, RoundingCase{0.5f, 0},
                                           RoundingCase{1.5f, 2}, RoundingCase{2.6f, 3},
                                           RoundingCase{-3.5f, -4}, RoundingCase{-120.0f, -120}));

TEST_F(RscManagerTest, IntGainsLeaveTheCallersListAloneAndAnnounceTheLiveStock) {
    MakeManager({10});
    recorder.Attach();
    const std::vector<int> reward{3};
    RscManager::GainRsc(reward, RscManager::_GainType::CreepKilled);
    EXPECT_EQ(RscManager::GetResourceList(), std::vector<int>{13});
    // Guards the reads through the pointer below. The stock goes from 10 to 13 to 18, and the
    // second change is seen through the pointer received with an announcement.
    ASSERT_NE(recorder.lastStock, nullptr);
    // Listeners hold the manager's own list and see later changes through it.
    std::vector<float> more{5.0f};
    RscManager::GainRsc(more);
    EXPECT_EQ(*recorder.lastStock, std::vector<int>{18});
    EXPECT_EQ(recorder.lastStock, &RscManager::GetResourceList());
}

TEST_F(RscManagerTest, AGainLongerThanTheStockChangesNothingAndRaisesNothing) {
    MakeManager({10});
    recorder.Attach();
    // The first entry would fit the single kind in stock, yet it is not applied either: a gain
    // that is too long is dropped as a whole.
    std::vector<float> gain{1.0f, 1.0f};
    RscManager::GainRsc(gain);
    EXPECT_EQ(RscManager::GetResourceList(), std::vector<int>{10});
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(RscManagerTest, CostsAreCheckedBeforeRoundingAndPaidRounded) {
    MakeManager({10});
    recorder.Attach();
    // Rounded first, 10.4 would become 10 and be affordable. The check compares the unrounded cost
    // with the stock of 10 and refuses.
    EXPECT_FALSE(RscManager::SpendRsc(std::vector<float>{10.4f}));
    EXPECT_EQ(RscManager::GetResourceList(), std::vector<int>{10});
    EXPECT_TRUE(recorder.events.empty());

    // 9.6 is covered by 10, but the amount taken is rounded to 10, which leaves 0 and not a
    // fraction.
    EXPECT_TRUE(RscManager::SpendRsc(std::vector<float>{9.6f}));
    EXPECT_EQ(RscManager::GetResourceList(), std::vector<int>{0});
    EXPECT_EQ(recorder.events, std::vector<std::string>{"rsc"});
}

// With no entry there is nothing that could be short, so the check passes. Listeners must accept
// an announcement after which the stock is unchanged.
TEST_F(RscManagerTest, AnEmptyCostIsPaidAndStillAnnounced) {
    MakeManager({10});
    recorder.Attach();
    EXPECT_TRUE(RscManager::HasSufficientRsc(std::vector<float>{}));
    EXPECT_TRUE(RscManager::SpendRsc(std::vector<float>{}));
    EXPECT_EQ(RscManager::GetResourceList(), std::vector<int>{10});
    EXPECT_EQ(recorder.events, std::vector<std::string>{"rsc"});
}

TEST_F(RscManagerTest, ChecksRefuseLongerListsAndAnyUncoveredEntry) {
    WriteContent("DB/RscDB", RscTable({"Gold", "Ore"}));
    MakeManager({10, 5});
    // The third entry asks for nothing, but the list is longer than the stock and is refused for
    // its length alone.
    EXPECT_FALSE(RscManager::HasSufficientRsc(std::vector<float>{1.0f, 1.0f, 0.0f}));
    EXPECT_FALSE(RscManager::HasSufficientRsc(std::vector<int>{10, 6}));
    // A cost equal to the stock is covered; one more of the second kind, as above, is not.
    EXPECT_TRUE(RscManager::HasSufficientRsc(std::vector<int>{10, 5}));
    EXPECT_TRUE(RscManager::SpendRsc(std::vector<int>{4}));  // the first kind only
    EXPECT_EQ(RscManager::GetResourceList(), (std::vector<int>{6, 5}));
}

TEST_F(RscManagerTest, RegenerationAddsOnlyWholeAmountsStrictlyAboveOne) {
    // The rate is 1 * 1 per second and a test frame lasts a quarter of a second. Four frames
    // gather exactly 1.0, which is not above one and pays nothing. The fifth makes 1.25: one unit
    // is paid and 0.25 stays for later. Quarters are exact in binary, so the comparison at 1.0 is
    // not blurred by rounding.
    RscManager* manager = AddConfigured<RscManager>("RscManager", [](RscManager& r) {
        r.rscList = {0};
        r.regenerateRsc = true;
        r.regenModList = {1.0f};
        r.regenMulList = {1.0f};
    });
    recorder.Attach();
    StepFrames(4);
    EXPECT_EQ(manager->rscList, std::vector<int>{0});
    EXPECT_FLOAT_EQ(manager->regenCachedList[0], 1.0f);
    EXPECT_TRUE(recorder.events.empty());
    StepFrames(1);
    EXPECT_EQ(manager->rscList, std::vector<int>{1});
    EXPECT_FLOAT_EQ(manager->regenCachedList[0], 0.25f);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"rsc"});
}

TEST_F(RscManagerTest, RegenerationRatesAreAddedToNotMultiplied) {
    // A manager made this way starts with a regeneration amount of 0 and a factor of 1. Both calls
    // add to those values, and the rate is their product.
    MakeManager({0});
    RscManager::ModifyRegenModRate({2.0f});
    RscManager::ModifyRegenMulRate({0.5f});
    EXPECT_FLOAT_EQ(RscManager::GetRegenRate(0), 3.0f);  // 2 × (1 + 0.5)
}

// The scene's stock is what the manager is given; the expected one is what is left after fitting
// it to the kinds in the table.
struct TableMatchCase {
    std::vector<std::string> kinds;
    std::vector<int> sceneStock;
    std::vector<int> expected;
};

class StockMatchTest : public RscManagerTest,
                       public ::testing::WithParamInterface<TableMatchCase> {};

TEST_P(StockMatchTest, TheStockFollowsTheResourceTable) {
    WriteContent("DB/RscDB", RscTable(GetParam().kinds));
    RscManager* manager = MakeManager(GetParam().sceneStock);
    EXPECT_EQ(manager->rscList, GetParam().expected);
    // The regeneration lists must have the same length as the stock, since they are read by the
    // same index. The factors start at 1, which leaves a rate unchanged.
    EXPECT_EQ(manager->regenModList.size(), GetParam().expected.size());
    EXPECT_EQ(manager->regenMulList, std::vector<float>(GetParam().expected.size(), 1.0f));
    EXPECT_EQ(RscManager::GetResourceCount(), static_cast<int>(GetParam().expected.size()));
}

// Missing kinds are filled with zero, surplus entries are cut from the end, and an empty table
// leaves an empty stock.
INSTANTIATE_TEST_SUITE_P(Cases, StockMatchTest,
                         ::testing::Values(TableMatchCase{{"A", "B", "C"}, {100}, {100, 0, 0}},
                                           TableMatchCase{{"A", "B"}, {1, 2, 3, 4}, {1, 2}},
                                           TableMatchCase{{}, {100}, {}}));

class CarryOverTest : public RscManagerTest {
  protected:
    void SetUp() override {
        RscManagerTest::SetUp();
        // One kind that carries and one that does not, so each test sees both outcomes side by
        // side.
        WriteContent("DB/RscDB", R"({"rscList": [{"name": "A", "enableCarry": true},
                                                {"name": "B", "enableCarry": false}]})");
    }
    // One battle scene with a manager holding `stock`.
    void LoadBattle(std::vector<int> stock, bool carryOver) {
        // The builder keeps its own copies of the arguments. Each call registers the same scene
        // name again, so the next load has to use the newest stock and setting.
        World().RegisterScene("Battle", [=](engine::World& w) {
            auto* object = w.CreateObject("RscManager");
            // The object is inactive while its fields are set and is switched on last, so the
            // manager starts with the final stock and carry setting.
            object->SetActive(false);
            auto* manager = object->AddComponent<RscManager>();
            manager->rscList = stock;
            manager->carryOver = carryOver;
            object->SetActive(true);
        });
        World().LoadScene("Battle");
        StepFrames(1);
    }
};

TEST_F(CarryOverTest, AWonBattleCarriesTheKindsThatCarry) {
    LoadBattle({40, 7}, true);
    RscManager::CachedRsc();
    // The value -1 marks a kind that does not carry. It cannot be 0, which would be a real amount
    // to restore.
    EXPECT_EQ(RscManager::GetCachedList(), (std::vector<int>{40, -1}));

    LoadBattle({5, 9}, true);
    // The first kind takes 40 from the cache in place of the scene's 5, while the second is marked
    // -1 and keeps the scene's 9.
    EXPECT_EQ(RscManager::GetResourceList(), (std::vector<int>{40, 9}));

    LoadBattle({5, 9}, false);
    EXPECT_EQ(RscManager::GetResourceList(), (std::vector<int>{5, 9}));
}

TEST_F(CarryOverTest, WithoutCarryOverTheCacheKeepsItsOldContent) {
    LoadBattle({40, 7}, true);
    RscManager::CachedRsc();
    LoadBattle({1, 1}, false);
    // This manager has carrying switched off, so the call must not replace the cached 40 with its
    // own 1.
    RscManager::CachedRsc();
    EXPECT_EQ(RscManager::GetCachedList(), (std::vector<int>{40, -1}));
}

TEST_F(CarryOverTest, ACacheOfAnotherLengthIsNotRestored) {
    LoadBattle({40, 7}, true);
    RscManager::CachedRsc();
    // The cache holds two entries and the new table has three kinds. Rewriting the file is not
    // enough by itself, as the table already read stays in use until it is reset.
    WriteContent("DB/RscDB", RscTable({"A", "B", "C"}));
    Rsc_DB::ResetStatic();  // the next battle reads a table of three kinds
    LoadBattle({5, 9, 3}, true);
    EXPECT_EQ(RscManager::GetResourceList(), (std::vector<int>{5, 9, 3}));
}

TEST_F(RscManagerTest, ASecondManagerWarnsAndStaysInertEvenWithRegeneration) {
    RscManager* first = MakeManager({10});
    engine::LogCapture log;
    // At a rate of 4, two quarter-second frames would gather 2.0, enough to be paid out. Were the
    // second manager active, the final stock could not still be 10.
    AddConfigured<RscManager>("Second", [](RscManager& r) {
        r.regenerateRsc = true;
        r.regenModList = {4.0f};
        r.regenMulList = {1.0f};
    });
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Multiple RscManager in scene! "));
    EXPECT_EQ(RscManager::instance.Get(), first);
    StepFrames(2);
    EXPECT_EQ(RscManager::GetResourceList(), std::vector<int>{10});
}

TEST_F(RscManagerTest, CountingWithoutAManagerFallsBackToTheTableAndSaysSo) {
    WriteContent("DB/RscDB", RscTable({"A", "B"}));
    engine::LogCapture log;
    EXPECT_EQ(RscManager::GetResourceCount(), 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No RscManager in scene!"));
}

TEST_F(RscManagerTest, TheManagerOfAnUnloadedSceneCountsAsAbsent) {
    World().RegisterScene("Empty", [](engine::World& w) { w.CreateObject("Nothing"); });
    MakeManager({10});
    World().LoadScene("Empty");
    StepFrames(1);
    EXPECT_FALSE(RscManager::instance);
    std::vector<float> gain{5.0f};
    // The static calls have to cope with a missing manager: a gain is dropped and the stock reads
    // as an empty list.
    RscManager::GainRsc(gain);  // nothing to pay into, and no crash
    EXPECT_TRUE(RscManager::GetResourceList().empty());
}

TEST_F(RscManagerTest, NamesAndIconsPastTheItemsAreEmpty) {
    WriteContent("DB/RscDB", RscTable({"Gold", "Ore"}));
    MakeManager({0});
    EXPECT_EQ(RscManager::GetRscName(1), "Ore");
    EXPECT_EQ(RscManager::GetRscIcon(0), "icon_Gold");
    // Index 2 is one past the last of the two kinds, the nearest value that has to be caught.
    EXPECT_EQ(RscManager::GetRscName(2), "");
    EXPECT_EQ(RscManager::GetRscIcon(2), "");
}

TEST_F(RscManagerTest, IntListArithmeticTruncatesModifiersAndRoundsProducts) {
    std::vector<int> five{5};
    // Modifiers lose their fraction toward zero: 5 + 2 = 7, and 5 - 2 = 3 where rounding down
    // would give 2. Products round half to even: 2.5 becomes 2 and 3.5 becomes 4. The list is
    // refilled so that each call starts from 5.
    EXPECT_EQ(RscManager::ApplyModifier(five, {2.7f}), std::vector<int>{7});
    five = {5};
    EXPECT_EQ(RscManager::ApplyModifier(five, {-2.7f}), std::vector<int>{3});
    five = {5};
    EXPECT_EQ(RscManager::ApplyMultiplier(five, 0.5f), std::vector<int>{2});
    std::vector<int> seven{7};
    EXPECT_EQ(RscManager::ApplyMultiplier(seven, 0.5f), std::vector<int>{4});
}

TEST_F(RscManagerTest, TwoListArithmeticWorksInPlaceAndOnlyOnEqualLengths) {
    std::vector<float> list{1.0f, 2.0f};
    std::vector<float>& same = RscManager::ApplyModifier(list, {0.5f, -1.0f});
    // The result is the caller's own list, so a caller who still needs the old values has to copy
    // them first.
    EXPECT_EQ(&same, &list);
    EXPECT_EQ(list, (std::vector<float>{1.5f, 1.0f}));
    RscManager::ApplyMultiplier(list, {2.0f, 3.0f});
    EXPECT_EQ(list, (std::vector<float>{3.0f, 3.0f}));

    // One list is too short and the next too long. Either way nothing is changed, not even the
    // entries both lists have.
    RscManager::ApplyModifier(list, {1.0f});
    RscManager::ApplyMultiplier(list, {2.0f, 2.0f, 2.0f});
    std::vector<int> ints{1, 2};
    RscManager::ApplyModifier(ints, {1.0f});
    EXPECT_EQ(list, (std::vector<float>{3.0f, 3.0f}));
    EXPECT_EQ(ints, (std::vector<int>{1, 2}));
}

TEST_F(RscManagerTest, MatchRscListPadsOrCutsToTheTable) {
    WriteContent("DB/RscDB", RscTable({"A", "B", "C"}));
    std::vector<float> gains{1.0f};
    // Entries already there are kept, and only the missing ones take the fill value given as the
    // second argument.
    EXPECT_EQ(RscManager::MatchRscList(gains, 0.5f), (std::vector<float>{1.0f, 0.5f, 0.5f}));
    std::vector<int> rewards{1, 2, 3, 4, 5};
    EXPECT_EQ(RscManager::MatchRscList(rewards, 0), (std::vector<int>{1, 2, 3}));
}

}  // namespace
