#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "app/exit_code.h"
#include "app/game_app.h"
#include "app/level_runner.h"
#include "battle/ext/my_game_control.h"
#include "battle/field/unit_tower.h"
#include "data/key_save.h"
#include "data/my_user_data.h"
#include "data/saved_record_store.h"
#include "engine/core/static_state.h"
#include "engine/services/log.h"
#include "engine/services/services.h"
#include "test_paths.h"

namespace app {
namespace {

// tests/app/inputs/hangar_ship.json played headless from the boot, as
//   nebula-guard --headless --data-dir DIR --input tests/app/inputs/hangar_ship.json
// on a profile that has reached chapter 3 with 800 gems, the coins of five levels and five
// ship pro fragments: the script opens the hangar, buys the Nova Lancer, equips it, levels it to
// the top of rank 0 and ranks it up.
class HangarInputTest : public ::testing::Test {
  protected:
    HangarInputTest()
        : dataDir(std::filesystem::path(::testing::TempDir()) /
                  ("hangar_input_" + std::to_string(getpid()))) {
        std::filesystem::remove_all(dataDir);
    }
    ~HangarInputTest() override {
        engine::Services::Reset();
        engine::StaticState::ResetAll();
        std::filesystem::remove_all(dataDir);
    }

    void SaveProfile(const UserData& profile) {
        engine::Services::SetDataDir(dataDir);
        engine::Services::OpenStore();
        SavedRecordStore::Save(KeySave::UserData, profile);
        engine::Services::Reset();
    }
    UserData StoredProfile() {
        engine::Services::SetDataDir(dataDir);
        engine::Services::OpenStore();
        UserData profile;
        EXPECT_EQ(SavedRecordStore::Load(KeySave::UserData, profile),
                  SavedRecordStore::LoadResult::Loaded);
        engine::Services::Reset();
        return profile;
    }

    // The equipped ship's damage range in the battle `--level 1-1 --autoplay` starts with
    // the data folder's profile, read two seconds into the battle.
    std::pair<float, float> ShipDamageInBattle(const std::filesystem::path& folder) {
        Options options;
        options.headless = true;
        options.dataDir = folder.string();
        options.levelChapter = 1;
        options.levelNumber = 1;
        options.autoplay = true;
        options.frames = 120;
        GameSession session(options);
        EXPECT_TRUE(session.Open());
        std::ostringstream out;
        std::ostringstream err;
        RunCampaignLevel(session.World(), session.Host(), options, out, err);
        std::pair<float, float> damage{0.0f, 0.0f};
        const MyGameControl* control = MyGameControl::instance.Get();
        const UnitTower* ship = control != nullptr ? control->CurrentSpaceShip.Get() : nullptr;
        EXPECT_NE(ship, nullptr) << "no ship in the battle: " << err.str();
        if (ship != nullptr) {
            damage = {ship->statsList.front().damageMin, ship->statsList.front().damageMax};
        }
        engine::Services::Reset();
        engine::StaticState::ResetAll();
        return damage;
    }

    std::filesystem::path dataDir;
    engine::LogCapture log;
};

TEST_F(HangarInputTest, TheScriptBuysEquipsLevelsAndRanksUpAShip) {
    UserData start = MyUserData::FirstRunProfile();
    start.AllChapRewardData[2].LevelDatas[0].isLocked = false;  // chapter 3 reached
    start.AllResData.Gems = 800;
    start.AllResData.Coins = 9400;
    start.AllResData.ProFragmentSpaceShip = 5;
    SaveProfile(start);

    Options options;
    options.headless = true;
    options.dataDir = dataDir.string();
    options.input = std::string(NG_TEST_SOURCE_DIR) + "/inputs/hangar_ship.json";
    testing::internal::CaptureStdout();
    const int code = RunGame(options);
    engine::StaticState::ResetAll();
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, kExitDone) << printed;
    EXPECT_NE(printed.find("scene=MenuScene"), std::string::npos) << printed;

    const UserData profile = StoredProfile();
    ASSERT_GE(profile.allSpaceShipInfos.size(), 2u);
    const MySpaceShipInfo& lancer = profile.allSpaceShipInfos[1];
    EXPECT_TRUE(lancer.IsActive);
    EXPECT_TRUE(lancer.IsUsed);
    EXPECT_FALSE(profile.allSpaceShipInfos[0].IsUsed);
    EXPECT_EQ(lancer.RankLevel, 1);
    EXPECT_EQ(lancer.RankExp, 0);
    EXPECT_EQ(lancer.TotalLevel, 5);
    EXPECT_EQ(profile.AllResData.Gems, 0.0);
    EXPECT_EQ(profile.AllResData.ProFragmentSpaceShip, 0);
    // Five prices of a price-rank-1 unit: 1800 x 1.035^(n - 1) for n = 0 to 4.
    EXPECT_NEAR(profile.AllResData.Coins, 9400.0 - 9326.02, 0.05);
}

// What the hangar changed reaches the next battle: after the script, the battle flies the Nova
// Lancer (16 to 24) with its attack slot (5 %), five levels (4 % each) and rank 1 (50 %); a
// first-run profile flies the Aurora Wing (12 to 18) with its attack slot alone.
TEST_F(HangarInputTest, TheNextBattleFliesTheShipAsTheHangarLeftIt) {
    const std::filesystem::path firstRun = dataDir / "first_run";
    const auto plain = ShipDamageInBattle(firstRun);
    EXPECT_FLOAT_EQ(plain.first, 12.0f * 1.05f);
    EXPECT_FLOAT_EQ(plain.second, 18.0f * 1.05f);

    UserData start = MyUserData::FirstRunProfile();
    start.AllChapRewardData[2].LevelDatas[0].isLocked = false;
    start.AllResData.Gems = 800;
    start.AllResData.Coins = 9400;
    start.AllResData.ProFragmentSpaceShip = 5;
    SaveProfile(start);
    Options options;
    options.headless = true;
    options.dataDir = dataDir.string();
    options.input = std::string(NG_TEST_SOURCE_DIR) + "/inputs/hangar_ship.json";
    testing::internal::CaptureStdout();
    ASSERT_EQ(RunGame(options), kExitDone);
    testing::internal::GetCapturedStdout();
    engine::StaticState::ResetAll();

    const auto ranked = ShipDamageInBattle(dataDir);
    EXPECT_NEAR(ranked.first, 16.0f * 1.75f, 1e-4f);
    EXPECT_NEAR(ranked.second, 24.0f * 1.75f, 1e-4f);
    EXPECT_GT(ranked.first, plain.first);
}

}  // namespace
}  // namespace app
