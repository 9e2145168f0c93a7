#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/exit_code.h"
#include "app/game_app.h"
#include "data/key_save.h"
#include "data/my_user_data.h"
#include "data/save_json_reader.h"
#include "data/save_json_writer.h"
#include "engine/core/static_state.h"
#include "engine/services/log.h"
#include "engine/services/save_store.h"
#include "engine/services/services.h"
#include "test_paths.h"

namespace app {
namespace {

// The input script tests/app/inputs/divas_first_visit.json, played by the game as a player
// would: the Diva screen's first visit on a new profile (one that has just reached the fifth
// level, which opens the Diva tab), its reward collected, both Divas put into slots, then level
// 1-1 at triple speed with its waves called in as fast as the spawner allows, and back to the
// menu through the pause panel before the creeps win. With seed 3 the two Divas start at waves
// 1 and 2, which the battle reaches.
class DivasInputTest : public ::testing::Test {
  protected:
    DivasInputTest()
        : dataDir(std::filesystem::path(::testing::TempDir()) /
                  ("divas_input_" + std::to_string(getpid()))) {
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
    }
    ~DivasInputTest() override {
        engine::StaticState::ResetAll();
        std::filesystem::remove_all(dataDir);
    }

    // A first-run profile in the data folder, as the game makes it, with the Diva tab open.
    void NewProfileWithTheDivaTabOpen() {
        UserData profile = MyUserData::FirstRunProfile();
        profile.FirstReachLv4 = true;
        std::unique_ptr<engine::SaveStore> store = engine::SaveStore::Open(dataDir / "save.db");
        store->PutString(KeySave::UserData, SaveJsonWriter::Write(profile));
    }
    UserData StoredProfile() {
        std::unique_ptr<engine::SaveStore> store = engine::SaveStore::Open(dataDir / "save.db");
        return SaveJsonReader::Read<UserData>(store->ReadString(KeySave::UserData).value());
    }
    std::string LogText() {
        std::ifstream in(dataDir / "nebula-guard.log");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dataDir;
};

TEST_F(DivasInputTest, TheFirstVisitScriptPlaysToTheDivasActing) {
    NewProfileWithTheDivaTabOpen();
    Options options;
    options.headless = true;
    options.seed = 3;
    options.dataDir = dataDir.string();
    options.input = std::string(NG_TEST_SOURCE_DIR) + "/inputs/divas_first_visit.json";
    ASSERT_EQ(RunGame(options), kExitDone);

    const UserData profile = StoredProfile();
    EXPECT_TRUE(profile.FirstOpenDiva);
    ASSERT_EQ(profile.AllDivaInfos.size(), 2u);
    EXPECT_EQ(profile.AllDivaInfos[0].RareNum, 2) << "the first is Epic";
    ASSERT_GE(profile.ListIDDivaUsed.size(), 2u);
    // The list shows the rarest first: the Epic Diva went into slot 1 unless the drawn one is
    // Epic too.
    std::vector<int> team = {profile.ListIDDivaUsed[0], profile.ListIDDivaUsed[1]};
    std::sort(team.begin(), team.end());
    EXPECT_EQ(team, (std::vector<int>{0, 1}));
    for (const DivaInfo& diva : profile.AllDivaInfos) EXPECT_TRUE(diva.IsUsed);

    // In the battle each of them acted at her wave.
    const std::string log = LogText();
    int acted = 0;
    for (const DivaInfo& diva : profile.AllDivaInfos) {
        const std::string line =
            std::string("Divas act at wave ").append(std::to_string(diva.StartWave));
        EXPECT_NE(log.find(line), std::string::npos)
            << line << " is missing: if the seed's draws moved, choose a --seed whose Divas start "
            << "at waves 1 and 2 (the battle is left after its third wave starts)";
        acted += log.find(line) != std::string::npos;
    }
    EXPECT_EQ(acted, 2);
}

}  // namespace
}  // namespace app
