/*
 * Tests the game configuration from two sides. ShippedConfigTest loads the real tables and
 * compares them with recomputed formulas, fixed values and the battle's own tower templates.
 * BrokenConfigTest redirects the content folder to a temporary one, writes small misfitting files
 * and checks the exact complaint of GameConfigTables::Load. A missing file is only logged and
 * leaves its tables empty, while a file that does not fit throws an AssetError. List positions
 * matter throughout, because a unit's id has to equal its index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "data/campaign_layout.h"
#include "data/game_config_tables.h"
#include "data_test_support.h"
#include "engine/services/json_util.h"

namespace {

using data_testing::DataTest;

// Tables are loaded anew for each test. If Load throws, the test framework reports the failure in
// SetUp and skips the test body.
class ShippedConfigTest : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        tables = GameConfigTables::Load();
    }
    GameConfigTables tables;
};

TEST_F(ShippedConfigTest, EveryTableIsThereAndReadsCleanly) {
    // Load does not throw for a missing file, so it is the empty error log that shows the files
    // were found.
    EXPECT_TRUE(Log().Texts(engine::LogLevel::Error).empty());
    EXPECT_EQ(tables.TotalLevelGenerator, kCampaignChapters);
    ASSERT_EQ(tables.CampaignChapterInfo.size(), static_cast<size_t>(kCampaignChapters));
    for (const auto& chapter : tables.CampaignChapterInfo) {
        ASSERT_EQ(chapter.CampainLevelInfos.size(), 10u);
        for (const auto& level : chapter.CampainLevelInfos)
            ASSERT_EQ(level.ListCampaignReward.size(), 3u);
    }
    EXPECT_GE(tables.AllTowerLv1.size(), 4u);
    // Towers may have more records than units, since records for higher levels follow the level-1
    // ones. Ships have exactly one record each.
    EXPECT_GE(tables.DataTowers.size(), tables.AllTowerLv1.size());
    EXPECT_GE(tables.AllSpaceship.size(), 4u) << "friends' ships are drawn from 0..3";
    EXPECT_EQ(tables.DataSpaceships.size(), tables.AllSpaceship.size());
    EXPECT_FALSE(tables.AllDrone.empty());
    EXPECT_FALSE(tables.AllPillot.empty());
    EXPECT_EQ(tables.ListResourceInfo.size(), 17u);
    EXPECT_EQ(tables.RscAbilitys.size(), 18u);
    EXPECT_EQ(tables.AllspaceshipAbility.size(), 20u);
}

// Marks each point where an intermediate result is a float before the next operation uses it. The
// comparisons below are exact, so even a difference in the last bit would fail.
float F(float x) {
    return x;
}

// The campaign as its generator defines it, recomputed here in single precision.
TEST_F(ShippedConfigTest, TheCampaignFollowsItsFormulas) {
    // Declared outside the loop because the sequence runs on across chapters. Each background
    // serves four levels, then the next follows, from 0 to 20 and back to 0. Background 2, for
    // example, covers g = 8 to 11, the last two levels of chapter 0 and the first two of chapter
    // 1.
    int background = 0;
    for (int n = 0; n < kCampaignChapters; ++n) {
        const CampaignChapterInfo& chapter = tables.CampaignChapterInfo[n];
        SCOPED_TRACE("chapter " + std::to_string(n));
        EXPECT_EQ(chapter.ChapterName, "Chapter " + std::to_string(n + 1));
        EXPECT_EQ(chapter.ChapterID, n);
        EXPECT_TRUE(chapter.BgImageID >= 0 && chapter.BgImageID < 20);
        EXPECT_TRUE(chapter.WarpLevelItemID >= 0 && chapter.WarpLevelItemID < 5);
        EXPECT_EQ(chapter.IsBoxCollected, (std::vector<bool>{false, false, false}));
        // The first five chapters take the bosses in order. Later ones are only checked for range,
        // as no formula here fixes their choice. The mid-bosses below follow the same pattern with
        // six.
        if (n < 5) {
            EXPECT_EQ(chapter.BossID, n);
        }
        EXPECT_TRUE(chapter.BossID >= 0 && chapter.BossID < 5);
        if (n < 6) {
            EXPECT_EQ(chapter.MidBossID, n);
        }
        EXPECT_TRUE(chapter.MidBossID >= 0 && chapter.MidBossID < 6);
        // The first three chapters introduce one creep each, with -1 for no second pack.
        if (n < 3) {
            EXPECT_EQ(chapter.CreepID, n);
            EXPECT_EQ(chapter.CreepID2, -1);
        } else {
            EXPECT_TRUE(chapter.CreepID >= 0 && chapter.CreepID < 3);
            EXPECT_TRUE(chapter.CreepID2 >= 0 && chapter.CreepID2 < 3);
            EXPECT_NE(chapter.CreepID2, chapter.CreepID) << "the second pack is another kind";
        }
        for (int i = 0; i < 10; ++i) {
            const CampainLevelInfo& level = chapter.CampainLevelInfos[i];
            // The zero-based index over the whole campaign: chapter 2, level 3 gives 23, and its
            // unique id is 24.
            const int g = 10 * n + i;
            SCOPED_TRACE("level " + std::to_string(i));
            EXPECT_EQ(level.levelUniqueID, g + 1);
            EXPECT_EQ(level.LevelOrderIDTo10, i);
            EXPECT_EQ(level.ChapterOrderID, n);
            // Waves grow 10, 12, 14, 16, 18 over the first five levels and stay at 20 for the
            // other five.
            EXPECT_EQ(level.TotalWave, i < 5 ? 10 + 2 * i : 20);
            // Roads 0 to 97 are used once in order, which lasts until level 7 of chapter 9. After
            // that only the range is certain.
            if (g < 98) {
                EXPECT_EQ(level.RoadID, g);
            } else {
                EXPECT_TRUE(level.RoadID >= 0 && level.RoadID < 98);
            }
            EXPECT_EQ(level.GameBgID, background);
            // Advanced after the comparison, since the fourth level of a group still shows the old
            // background.
            if ((g + 1) % 4 == 0) background = background >= 20 ? 0 : background + 1;
            EXPECT_EQ(level.IsMidBoss, i == 3 || i == 6);
            EXPECT_EQ(level.IsBoss, i == 9);
            // The boss ids are compared only on levels that are flagged for them; on other levels
            // the value is left open.
            if (level.IsMidBoss) {
                EXPECT_EQ(level.MidBossID, chapter.MidBossID);
            }
            if (level.IsBoss) {
                EXPECT_EQ(level.BossID, chapter.BossID);
            }
            // Health is (g + 1) * 0.4 * ((n + 1) * 0.21 + 1) + 1, so it grows with both level and
            // chapter. The very first level gets 0.4 * 1.21 + 1 = 1.484. The grouping fixes the
            // order of rounding, and regrouping could change the last bit.
            const float hp = F(F(F(static_cast<float>(g + 1) * 0.4f) *
                                 F(F(static_cast<float>(n + 1) * 0.21f) + 1.0f)) +
                               1.0f);
            EXPECT_EQ(level.StartHp, hp);
            // Integer division raises the attack on every second level: 2 for g = 0, then 3 for g
            // = 1 and 2.
            EXPECT_EQ(level.StartAtk, static_cast<float>((g + 1) / 2 + 2));
            EXPECT_EQ(level.StartShield, static_cast<float>(g + 5));
            EXPECT_EQ(level.HpIncrease, 0.25f);
            EXPECT_EQ(level.AtkIncrease, 0.25f);
            EXPECT_EQ(level.ShieldIncrease, 0.25f);
            // Each row adds 22 % of the base to the one before. For g = 0 the base is 500 * 0.18 +
            // 350 = 440, and the rows are 440, 536.8 and 633.6, rounded to 440, 537 and 634.
            const float base = F(F(static_cast<float>((g + 1) * 500) * 0.18f) + 350.0f);
            for (int j = 0; j < 3; ++j) {
                const ListLevelReward& row = level.ListCampaignReward[j];
                const float value = F(base + F(F(base * static_cast<float>(j)) * 0.22f));
                EXPECT_EQ(row.GoldReward, static_cast<int>(std::nearbyint(value))) << "row " << j;
                EXPECT_EQ(row.DiamondReward, 5 * j + 5);
                EXPECT_EQ(row.StarReward, 1);
                // Another whole division: 5 fragments up to level 19, 6 from level 20, and 35 at
                // level 600.
                EXPECT_EQ(row.FragmentRewardNum, (g + 1) / 20 + 5);
                EXPECT_FALSE(row.IsCollected);
                EXPECT_TRUE(static_cast<int>(row.ItemType) >= 0 &&
                            static_cast<int>(row.ItemType) < 4);
            }
        }
    }
}

// Literal numbers back up the formula test, which could not notice a mistake shared by the file
// and the recomputation.
TEST_F(ShippedConfigTest, TheFirstLevelHasItsKnownValues) {
    const CampainLevelInfo& first = tables.CampaignChapterInfo[0].CampainLevelInfos[0];
    EXPECT_EQ(first.levelUniqueID, 1);
    EXPECT_EQ(first.TotalWave, 10);
    EXPECT_EQ(first.StartShield, 5.0f);
    EXPECT_EQ(first.StartAtk, 2.0f);
    std::vector<int> gold, gems;
    for (const auto& row : first.ListCampaignReward) {
        gold.push_back(row.GoldReward);
        gems.push_back(row.DiamondReward);
    }
    EXPECT_EQ(gold, (std::vector<int>{440, 537, 634}));
    EXPECT_EQ(gems, (std::vector<int>{5, 10, 15}));
}

// The configuration's towers are the hangar's towers of the battle's tower table, in its order:
// first-tier towers with a configuration index (branch and battle-only towers have none).
TEST_F(ShippedConfigTest, TowersAgreeWithTheBattlesTowerTable) {
    const auto towerDb = engine::Assets::LoadJson("DB/TowerDB");
    // Maps a template's name to the fields of its UnitTower component. Templates without that
    // component are left out, and files without a template list add nothing.
    std::map<std::string, nlohmann::json> templates;
    for (const auto& entry :
         std::filesystem::directory_iterator(engine::Assets::ContentDir() / "templates")) {
        std::ifstream in(entry.path());
        const nlohmann::json file = nlohmann::json::parse(in);
        for (const auto& t : file.value("templates", nlohmann::json::array())) {
            for (const auto& c : t.value("components", nlohmann::json::array())) {
                if (c.value("type", "") == "UnitTower")
                    templates[t["name"]] = c.value("fields", nlohmann::json::object());
            }
        }
    }
    // The order has to come from towerList, because the map sorts by name.
    std::vector<std::string> hangar;
    for (const auto& ref : (*towerDb)["towerList"]) {
        // A reference has one leading character before the template name, which is cut off here.
        const std::string name = ref.get<std::string>().substr(1);
        ASSERT_TRUE(templates.count(name)) << name;
        const nlohmann::json& fields = templates[name];
        // The defaults 0 and -1 fail the condition, so a template that lacks either field does not
        // count as a hangar tower.
        if (fields.value("TowerLevel", 0) == 1 && fields.value("TowerDBID", -1) >= 0) {
            hangar.push_back(name);
        }
    }
    // Fatal on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(tables.AllTowerLv1.size(), hangar.size());
    for (size_t i = 0; i < hangar.size(); ++i) {
        const std::string& name = hangar[i];
        const UnitTemplateInfo& tower = tables.AllTowerLv1[i];
        SCOPED_TRACE(name);
        EXPECT_EQ(tower.templateName, name);
        // The configuration's two ids and the template's index all have to equal the position, so
        // one number finds the tower on either side.
        EXPECT_EQ(tower.TowerID, static_cast<int>(i));
        EXPECT_EQ(tower.TowerDBID, static_cast<int>(i));
        EXPECT_EQ(templates[name].value("TowerDBID", -1), static_cast<int>(i));
        // A template without the field reads as -1, and the configuration then has to hold -1 as
        // well.
        EXPECT_EQ(tower.prefabID, templates[name].value("prefabID", -1));
        EXPECT_EQ(tower.unitName, templates[name].value("unitName", ""));
        EXPECT_FALSE(tower.AllAbilityType.empty());
        EXPECT_EQ(tables.DataTowers[i].TowerID, static_cast<int>(i));
        EXPECT_EQ(tables.DataTowers[i].TowerLevel, 1);
        // Every further level of the template has its record.
        const size_t levels = templates[name].value("statsList", nlohmann::json::array()).size();
        // Starts at 2 because the level-1 record was checked at position i above. Three entries in
        // statsList require records for levels 2 and 3, which may stand anywhere in the list. With
        // one entry or none there is nothing to look for.
        for (size_t level = 2; level <= levels; ++level) {
            const bool found = std::any_of(tables.DataTowers.begin(), tables.DataTowers.end(),
                                           [&](const auto& record) {
                                               return record.TowerID == static_cast<int>(i) &&
                                                      record.TowerLevel == static_cast<int>(level);
                                           });
            EXPECT_TRUE(found) << "level " << level;
        }
    }
    EXPECT_TRUE(tables.AllTowerLv1[4].isSupport) << "tower 4 is the power-buff tower";
}

// Equal ids and positions let a list be indexed by id. Inserting a unit in the middle without
// renumbering those after it fails here.
TEST_F(ShippedConfigTest, UnitIdentifiersEqualTheirPositions) {
    for (size_t i = 0; i < tables.AllSpaceship.size(); ++i) {
        EXPECT_EQ(tables.AllSpaceship[i].SpaceShipID, static_cast<int>(i));
        EXPECT_TRUE(tables.AllSpaceship[i].IsSpaceship);
        EXPECT_EQ(tables.AllSpaceship[i].TowerDBID, -1);
        EXPECT_EQ(tables.AllSpaceship[i].ListAbilityUse.size(), 4u)
            << "a ship record keeps four levels";
    }
    for (size_t i = 0; i < tables.AllDrone.size(); ++i) {
        EXPECT_EQ(tables.AllDrone[i].DroneID, static_cast<int>(i));
        EXPECT_EQ(tables.AllDrone[i].ListAbilityUse.size(), 3u);
    }
    for (size_t i = 0; i < tables.AllPillot.size(); ++i) {
        EXPECT_EQ(tables.AllPillot[i].PilotID, static_cast<int>(i));
        EXPECT_EQ(tables.AllPillot[i].ListAbilityUse.size(), 3u);
    }
    // The resource list follows its enum: entry k describes the resource whose numeric value is k.
    for (size_t k = 0; k < tables.ListResourceInfo.size(); ++k) {
        EXPECT_EQ(static_cast<size_t>(tables.ListResourceInfo[k]._type), k);
    }
    for (const auto& ship : tables.AllSpaceship) {
        for (const auto& slot : ship.ListAbilityUse) {
            // Only active-skill slots need a skill id from 0 to 21; the id of other slots is not
            // checked.
            if (slot._SpaceShipAbilityType == SpaceShipAbilityType::SkillActive) {
                EXPECT_TRUE(slot.ActiveSkillID >= 0 && slot.ActiveSkillID < 22);
            }
        }
    }
}

// --- Files that do not fit -------------------------------------------------------------------

class BrokenConfigTest : public DataTest {
  protected:
    // The base set-up runs first, so that the redirect to the temporary folder has the last word
    // on where content is read.
    void SetUp() override {
        DataTest::SetUp();
        dir = data_testing::UniqueTempDir();
        engine::Assets::SetContentDir(dir);
    }
    void TearDown() override {
        DataTest::TearDown();
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
    // The name carries its subfolder but no extension. Folders are created first because a file
    // stream does not create them, and the temporary stream closes, and so flushes, at the end of
    // its statement. Clearing the cache lets a test rewrite the same file and have the next Load
    // see the new text.
    void Write(const std::string& name, const std::string& text) {
        const std::filesystem::path file = dir / (name + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
        engine::Assets::ClearCache();
    }
    // An empty string means that Load accepted the files. Files a test did not write are merely
    // logged as missing, so each test needs only the one it is about. Other exception types pass
    // through and fail the test.
    std::string LoadError() {
        try {
            GameConfigTables::Load();
        } catch (const engine::AssetError& error) {
            return error.what();
        }
        return "";
    }
    // A campaign of `chapters` chapters of ten levels with three rows.
    static std::string Campaign(int chapters, int generator) {
        nlohmann::json levels = nlohmann::json::array();
        // The three empty objects become a JSON array, since they are not name and value pairs,
        // while the pair around them becomes an object. Empty rows are enough, as absent fields
        // are accepted.
        for (int i = 0; i < 10; ++i)
            levels.push_back(
                {{"ListCampaignReward",
                  {nlohmann::json::object(), nlohmann::json::object(), nlohmann::json::object()}}});
        nlohmann::json list = nlohmann::json::array();
        for (int c = 0; c < chapters; ++c) list.push_back({{"CampainLevelInfos", levels}});
        // The generator count is separate from the number of chapters, so that a test can make the
        // two disagree.
        return nlohmann::json{{"TotalLevelGenerator", generator}, {"CampaignChapterInfo", list}}
            .dump();
    }
    std::filesystem::path dir;
};

TEST_F(BrokenConfigTest, MissingFilesLeaveEmptyTablesAndSaySo) {
    // Nothing has been written, so the load runs with every file absent and still returns. It logs
    // seven errors, the one for Towers first.
    const GameConfigTables tables = GameConfigTables::Load();
    EXPECT_TRUE(tables.AllTowerLv1.empty());
    EXPECT_TRUE(tables.CampaignChapterInfo.empty());
    const auto errors = Log().Texts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 7u);
    EXPECT_EQ(errors[0],
              "game configuration: config/Towers.json is missing; its tables stay empty");
}

TEST_F(BrokenConfigTest, ACampaignOfAnotherChapterCountIsRefused) {
    // Both numbers are wrong here, yet the message names the list, so its length is checked before
    // the generator count. The second file has the right length and isolates the generator; the
    // third is accepted.
    Write("config/Campaign", Campaign(40, 40));
    EXPECT_EQ(
        LoadError(),
        "config/Campaign.json: field 'CampaignChapterInfo': has 40 chapters, the profile keeps 60");
    Write("config/Campaign", Campaign(60, 40));
    EXPECT_EQ(LoadError(),
              "config/Campaign.json: field 'TotalLevelGenerator': must be 60, the chapters of the "
              "profile");
    Write("config/Campaign", Campaign(60, 60));
    EXPECT_EQ(LoadError(), "");
}

TEST_F(BrokenConfigTest, AFieldOfTheWrongShapeNamesTheFileAndField) {
    Write("config/Pilots", R"({"AllPillot": [{"PilotID": 0}, {"PilotID": "one"}]})");
    // Searching backwards from position 0 tests for a prefix, which leaves the wording after the
    // field's path open.
    EXPECT_EQ(LoadError().rfind("config/Pilots.json: field 'AllPillot[1].PilotID'", 0), 0u)
        << LoadError();
    // An unknown field is refused rather than ignored, so a misspelt name cannot quietly leave a
    // value at its default.
    Write("config/Pilots", R"({"AllPillot": [{"PilotID": 0, "PilotNmae": "typo"}]})");
    EXPECT_NE(LoadError().find("PilotNmae"), std::string::npos) << LoadError();
    // The types are right this time, but the single pilot has id 1 at position 0.
    Write("config/Pilots", R"({"AllPillot": [{"PilotID": 1}]})");
    EXPECT_EQ(
        LoadError(),
        "config/Pilots.json: field 'AllPillot[0]': the unit's id 1 differs from its position 0");
}

TEST_F(BrokenConfigTest, TowerTablesMustHoldTheStartingTowersAndTheirStats) {
    // DataTowers is empty too, but the minimum of four towers is checked first and gives the
    // message.
    Write("config/Towers",
          R"({"AllTowerLv1": [{"TowerID": 0}, {"TowerID": 1}], "DataTowers": []})");
    EXPECT_EQ(LoadError(), "config/Towers.json: field 'AllTowerLv1': needs at least 4 towers");
    // Four towers pass the minimum, so the single stats record is now what fails.
    Write(
        "config/Towers",
        R"({"AllTowerLv1": [{"TowerID": 0}, {"TowerID": 1}, {"TowerID": 2}, {"TowerID": 3}], "DataTowers": [{}]})");
    EXPECT_EQ(LoadError(),
              "config/Towers.json: field 'DataTowers': has 1 entries, AllTowerLv1 has 4; entry i "
              "describes tower i");
    // Further levels follow the level-1 records, never in their place.
    Write("config/Towers",
          R"({"AllTowerLv1": [{"TowerID": 0}, {"TowerID": 1}, {"TowerID": 2}, {"TowerID": 3}],
              "DataTowers": [{"TowerID": 0, "TowerLevel": 1}, {"TowerID": 0, "TowerLevel": 2},
                             {"TowerID": 2, "TowerLevel": 1}, {"TowerID": 3, "TowerLevel": 1}]})");
    // Four records satisfy the count, but position 1 holds level 2 of tower 0 where level 1 of
    // tower 1 belongs. The check therefore looks at the content of the leading records and not
    // just at their number.
    EXPECT_EQ(LoadError(),
              "config/Towers.json: field 'DataTowers[1]': entry 1 must be the level-1 record of "
              "tower 1");
}

}  // namespace
