/*
 * Loads the game's battle scene from its shipped content and checks that it comes up complete,
 * restarts with new managers, and stops on a bad table. Each test picks a content folder first,
 * then loads the scene and steps a frame, after which the managers are read through their static
 * instances. The failure test spoils one table in a copied content folder and reads the save file
 * with SQLite directly to see that nothing was stored.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "battle/battle_scene.h"
#include "battle/core/audio_manager.h"
#include "battle/core/game_control.h"
#include "battle/core/object_pool_manager.h"
#include "battle/core/rsc_manager.h"
#include "battle/ext/my_game_control.h"
#include "battle_test_util.h"
#include "engine/content_dir.h"
#include "engine/core/template_store.h"
#include "engine/services/json_util.h"
#include "engine/services/save_store.h"
#include "engine/services/services.h"

namespace {

using battle_testing::BattleTest;

// Counts the rows of the store's table, or gives -1 when the file can't be opened, the query can't
// be prepared or no row comes back. An expected 0 therefore also proves that the table exists.
int StoredEntries(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it still has to be
        // closed.
        sqlite3_close(db);
        return -1;
    }
    sqlite3_stmt* statement = nullptr;
    int count = -1;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM entries", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        count = sqlite3_column_int(statement, 0);
    }
    // The statement goes before the connection, because sqlite3_close refuses while one is open.
    // Finalizing a null statement does nothing, so a failed prepare may pass here too.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

class BattleSceneTest : public BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        RegisterBattleScene(World());
    }
    // The game's own content, or a copy of it in the test's folder to spoil.
    void UseShippedContent() {
        engine::Assets::SetContentDir({});
        engine::TemplateStore::Global().LoadFolder();
    }
    void UseCopyOfShippedContent() {
        std::filesystem::copy(NG_CONTENT_DIR, Dir() / "content",
                              std::filesystem::copy_options::recursive);
        engine::Assets::SetContentDir(Dir() / "content");
        engine::TemplateStore::Global().LoadFolder();
    }
};

TEST_F(BattleSceneTest, TheBattleSceneHoldsItsManagersAndRuns) {
    UseShippedContent();
    World().LoadScene(kBattleSceneName);
    StepFrames(1);
    ASSERT_TRUE(GameControl::instance);
    EXPECT_TRUE(ObjectPoolManager::instance);
    EXPECT_TRUE(RscManager::instance);
    EXPECT_TRUE(AudioManager::instance);
    ASSERT_TRUE(MyGameControl::instance);
    EXPECT_EQ(GameControl::instance->MyGameControl.Get(), MyGameControl::instance.Get());
    EXPECT_EQ(ObjectPoolManager::instance->Owner()->Parent()->Name(), "GameMain");
    EXPECT_EQ(RscManager::GetResourceList().size(), 1u);
    EXPECT_TRUE(GameControl::CapLife());
    EXPECT_GT(GameControl::GetLife(), 0);
    EXPECT_FALSE(GameControl::HasGameStarted());

    // At 0.25 s a frame this is 30 seconds of game time.
    StepFrames(120);
    EXPECT_FALSE(GameControl::IsGameOver());
}

TEST_F(BattleSceneTest, ARestartedBattleHasItsOwnManagersAndSound) {
    UseShippedContent();
    World().LoadScene(kBattleSceneName);
    StepFrames(1);
    // Ids are kept rather than pointers, since a new object may get a freed one's address.
    const uint64_t firstState = GameControl::instance->InstanceId();
    const uint64_t firstSound = AudioManager::instance->InstanceId();
    GameControl::LostLife(1);
    GameControl::RestartLevel();
    StepFrames(1);
    ASSERT_TRUE(GameControl::instance);
    EXPECT_NE(GameControl::instance->InstanceId(), firstState);
    ASSERT_TRUE(AudioManager::instance);
    EXPECT_NE(AudioManager::instance->InstanceId(), firstSound);
    EXPECT_EQ(GameControl::GetLife(), GameControl::GetLifeCap());

    // Drops whatever was logged before, such as a sound for the life lost ahead of the restart, so
    // the count covers one loss.
    SoundLog().ClearHistory();
    GameControl::LostLife(1);
    EXPECT_EQ(SoundLog().PlayCount(), 1);
}

TEST_F(BattleSceneTest, AMalformedTableStopsTheBattleBeforeAnythingIsSaved) {
    UseCopyOfShippedContent();
    const std::filesystem::path storeFile = Dir() / "save.db";
    engine::Services::SetStore(engine::SaveStore::Open(storeFile));
    // WriteContent works from the test's folder, so the name includes the copy's own folder. It
    // also clears the asset cache.
    battle_testing::BattleTest::WriteContent(
        "content/DB/EffectDB", R"({"effectList": [{"prefabID": 0, "stats": {"speed": "fast"}}]})");

    World().LoadScene(kBattleSceneName);
    try {
        StepFrames(1);
        FAIL() << "the battle scene loaded";
    } catch (const engine::AssetError& error) {
        EXPECT_STREQ(error.what(),
                     "DB/EffectDB.json: field 'effectList[0].stats.speed': expected a number, "
                     "got string");
    }
    EXPECT_FALSE(GameControl::instance);
    EXPECT_FALSE(AudioManager::instance);
    engine::Services::SetStore(engine::SaveStore::OpenInMemory());
    EXPECT_EQ(StoredEntries(storeFile), 0);
}

}  // namespace
