/*
 * Collecting a chapter chest whose pack holds a Diva must make one valid Diva, save her and
 * announce her through OnNewAngel.
 */
#include <gtest/gtest.h>

#include "diva_test_support.h"
#include "menu/chapter_chest.h"

namespace {

using hangar_testing::DivaScreenTest;

// Every reward source makes its Divas through the one factory.
class DivaSourcesTest : public DivaScreenTest {};

TEST_F(DivaSourcesTest, AChapterChestWithADivaMakesOne) {
    Boot();
    // Exactly the points one chest asks for, so the collection is allowed.
    Profile().AllChapRewardData[0].ChapStarPoint = ChapterChest::kPointsPerChest;
    int announced = 0;
    // The owner and the number 7 identify the callback, which is why the removal below can pass
    // nullptr as the function. It must be removed before the test ends, since it refers to the
    // local counter.
    MyEventControl::OnNewAngel += HubCallback<>::Of(this, 7, [&announced] { ++announced; });
    ChestRewardPack pack;
    pack.ListReward = {{ERewardType::Gold, 100, 0}, {ERewardType::DivaAngel, 1, 0}};
    ASSERT_TRUE(ChapterChest::Collect(0, pack));
    ASSERT_EQ(Profile().AllDivaInfos.size(), 1u);
    const DivaInfo& diva = Profile().AllDivaInfos[0];
    EXPECT_LE(diva.RareNum, 2);
    EXPECT_GE(diva.DivaID, 0);
    EXPECT_LT(diva.DivaID, 70);
    EXPECT_EQ(diva.ListDivaAbilities.size(), 4u);
    EXPECT_EQ(StoredProfile().AllDivaInfos.size(), 1u);
    EXPECT_EQ(announced, 1) << "the menu's dots hear of her";
    MyEventControl::OnNewAngel -= HubCallback<>::Of(this, 7, nullptr);
}

}  // namespace
