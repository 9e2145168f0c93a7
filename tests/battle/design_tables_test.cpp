/*
 * Checks the tables of battle design data: loading on first use, lookup by position or identifier,
 * repair of the tower and creep lists, damage modifiers, and the errors raised for bad content.
 * Each test writes small JSON files, or installs a table by hand, and then asks the static
 * accessors. Because the tables are static state, the order matters: content has to be written
 * before the first successful lookup, which fixes what later lookups see. The last part breaks one
 * file at a time and expects the start-up load to stop with a message naming the file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/battle_components.h"
#include "battle/core/ability_db.h"
#include "battle/core/battle_design_data.h"
#include "battle/core/creep_db.h"
#include "battle/core/damage_table.h"
#include "battle/core/effect_db.h"
#include "battle/core/perk_db.h"
#include "battle/core/rsc_db.h"
#include "battle/core/tower_db.h"
#include "battle_test_util.h"
#include "engine/core/static_state.h"
#include "engine/core/template_store.h"
#include "engine/services/json_util.h"
#include "engine/services/save_store.h"

namespace {

using battle_testing::BattleTest;
using battle_testing::RscTable;

class DesignTablesTest : public BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        // Identifier 4 appears twice, at positions 0 and 2, so the lookup tests can tell position
        // from identifier. The first record has effType 1, which multiplies, and the second has
        // effType 0, which does not.
        WriteContent("DB/EffectDB", R"({"effectList": [
            {"prefabID": 4, "name": "Slow", "effType": 1, "stats": {"speed": 0.5}},
            {"prefabID": 9, "name": "Burn", "effType": 0, "stats": {"hpRate": -2}},
            {"prefabID": 4, "name": "Second Slow"}]})");
    }
};

TEST_F(DesignTablesTest, TheFirstLookupLoadsAndLaterLookupsKeepTheSameTable) {
    Effect_DB* db = Effect_DB::GetDB();
    ASSERT_NE(db, nullptr);
    // With the file gone a reload would come back empty; the table stays as loaded.
    RemoveContent("DB/EffectDB");
    // Init on a loaded table hands back the same object, so pointers taken from it earlier stay
    // valid.
    EXPECT_EQ(Effect_DB::Init(), db);
    EXPECT_EQ(&Effect_DB::GetList(), &db->effectList);
    EXPECT_EQ(Effect_DB::GetList().size(), 3u);
}

TEST_F(DesignTablesTest, AMissingTableStaysEmptyAndIsTriedAgainLater) {
    // A failed load is not remembered: the list is empty and lookups give null, but the next GetDB
    // reads the file again and finds the one written below.
    EXPECT_EQ(Ability_DB::GetDB(), nullptr);
    EXPECT_TRUE(Ability_DB::GetList().empty());
    EXPECT_EQ(Ability_DB::GetPrefab(0), nullptr);
    WriteContent("DB/AbilityDB", R"({"rscIcon": "ap", "abilityList": [{"prefabID": 0}]})");
    ASSERT_NE(Ability_DB::GetDB(), nullptr);
    EXPECT_EQ(Ability_DB::GetRscIcon(), "ap");
    EXPECT_NE(Ability_DB::GetPrefab(0), nullptr);
}

TEST_F(DesignTablesTest, LookupsAnswerNoneOrMinusOneOutsideTheTable) {
    // The table has three records, so -1 and 3 are the nearest positions outside it on either
    // side.
    for (int index : {-1, 3}) EXPECT_EQ(Effect_DB::GetItem(index), nullptr) << index;
    EXPECT_EQ(Effect_DB::GetPrefab(5), nullptr);
    EXPECT_EQ(Effect_DB::GetPrefabIndex(5), -1);
    // A null record is accepted and answered like an unknown identifier.
    EXPECT_EQ(Effect_DB::GetPrefabIndex(nullptr), -1);
    EXPECT_EQ(Effect_DB::GetItem(2), &Effect_DB::GetList()[2]);
}

TEST_F(DesignTablesTest, OfTwoRecordsWithOneIdentifierTheEarlierWins) {
    Effect* first = Effect_DB::GetPrefab(4);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "Slow");
    // The index is found by comparing prefabID, not the record's address: the record at position 2
    // carries identifier 4, which position 0 already has, so the answer is 0.
    EXPECT_EQ(Effect_DB::GetPrefabIndex(Effect_DB::GetItem(2)), 0);
    // The identifier list keeps one entry per record in table order, duplicates included, so its
    // positions match those of the table.
    EXPECT_EQ(Effect_DB::GetPrefabIDList(), (std::vector<int>{4, 9, 4}));
}

TEST_F(DesignTablesTest, EffectStatsStartNeutralForTheirKind) {
    WriteContent("DB/RscDB", RscTable({"Gold", "Ore"}));
    // The resource table is reset so that the two resources just written are the ones read. This
    // has to come before the first effect lookup, because rscGain gets one entry per resource when
    // the effects are loaded.
    Rsc_DB::ResetStatic();
    const Effect& slow = *Effect_DB::GetItem(0);
    EXPECT_TRUE(slow.IsMultiplier());
    EXPECT_FLOAT_EQ(slow.stats.speed, 0.5f);
    // Fields absent from the JSON start at 1 for a multiplier, so that applying them changes
    // nothing; only speed was given.
    EXPECT_FLOAT_EQ(slow.stats.hp, 1.0f);
    EXPECT_FLOAT_EQ(slow.stats.cooldown, 1.0f);
    EXPECT_EQ(slow.stats.rscGain, (std::vector<float>{1.0f, 1.0f}));

    const Effect& burn = *Effect_DB::GetItem(1);
    EXPECT_FALSE(burn.IsMultiplier());
    EXPECT_FLOAT_EQ(burn.stats.hpRate, -2.0f);
    // For an effect that is not a multiplier the neutral value is 0, so the fields left out
    // contribute nothing.
    EXPECT_FLOAT_EQ(burn.stats.speed, 0.0f);
    EXPECT_FLOAT_EQ(burn.stats.damageMin, 0.0f);
    EXPECT_EQ(burn.stats.rscGain, (std::vector<float>{0.0f, 0.0f}));
    // Fields combining never touches keep their record defaults.
    EXPECT_FLOAT_EQ(burn.stats.expToNextUpgrade, 10.0f);
}

// Unit templates built by code, as the template store would hold them.
class UnitTableTest : public BattleTest {
  protected:
    // Without withTower the object gets no UnitTower and prefabID goes unused. The global template
    // store takes ownership, and the returned pointer is a plain reference into it.
    engine::SceneObject* MakeTemplate(const std::string& name, bool withTower, int prefabID) {
        auto object = std::make_unique<engine::SceneObject>(name);
        if (withTower) object->AddComponent<UnitTower>()->prefabID = prefabID;
        return engine::TemplateStore::Global().Add(std::move(object));
    }
    Tower_DB& InstallTable() {
        // Replaces any table already held, so lookups use this one and no file is loaded for it.
        Tower_DB::instance = std::make_unique<Tower_DB>();
        // Installed by hand, the table must still be forgotten when the test ends, or a later
        // test in the same run would read its dead template references.
        engine::StaticState::Register(Tower_DB::kAssetName, &Tower_DB::ResetStatic);
        return *Tower_DB::instance;
    }
    static UnitTower* TowerOf(engine::SceneObject* object) {
        return object->GetComponent<UnitTower>();
    }
};

// Slot 1 has neither a tower nor an object that could supply one, so it is removed from both lists
// together. The third pair moves from index 2 to index 1, and towers and objects stay aligned.
TEST_F(UnitTableTest, VerifyDropsAMissingTowerWhoseObjectHasNone) {
    engine::SceneObject* o0 = MakeTemplate("O0", true, 0);
    engine::SceneObject* o1 = MakeTemplate("O1", false, 1);
    engine::SceneObject* o2 = MakeTemplate("O2", true, 2);
    Tower_DB& db = InstallTable();
    db.objList = {o0, o1, o2};
    db.towerList = {TowerOf(o0), nullptr, TowerOf(o2)};

    // Passing true makes GetList repair the lists before returning them.
    auto& towers = Tower_DB::GetList(true);
    ASSERT_EQ(towers.size(), 2u);
    EXPECT_EQ(towers[0].Get(), TowerOf(o0));
    EXPECT_EQ(towers[1].Get(), TowerOf(o2));
    ASSERT_EQ(db.objList.size(), 2u);
    EXPECT_EQ(db.objList[0].Get(), o0);
    EXPECT_EQ(db.objList[1].Get(), o2);
}

TEST_F(UnitTableTest, VerifyFillsAMissingTowerFromItsObject) {
    engine::SceneObject* o0 = MakeTemplate("O0", true, 0);
    engine::SceneObject* o1 = MakeTemplate("O1", true, 1);
    engine::SceneObject* o2 = MakeTemplate("O2", true, 2);
    engine::SceneObject* stray = MakeTemplate("Stray", true, 3);
    Tower_DB& db = InstallTable();
    // Three kinds of mismatch at once: slot 0 holds an object that is not its tower's, slot 1 has
    // an object but no tower, and slot 3 lies beyond the towers. After the repair the lists read
    // o0, o1, o2.
    db.objList = {stray, o1, o2, stray};
    db.towerList = {TowerOf(o0), nullptr, TowerOf(o2)};

    auto& towers = Tower_DB::GetList(true);
    ASSERT_EQ(towers.size(), 3u);
    EXPECT_EQ(towers[1].Get(), TowerOf(o1));
    // The object list follows the towers and loses its surplus entry.
    ASSERT_EQ(db.objList.size(), 3u);
    // Where the two lists disagree the tower decides: stray is replaced by the owner of the tower
    // in slot 0, although stray has a tower of its own.
    EXPECT_EQ(db.objList[0].Get(), o0);
    EXPECT_EQ(Tower_DB::GetPrefab(1), TowerOf(o1));
}

TEST_F(UnitTableTest, VerifyAppendsObjectsForTowersBeyondTheObjectList) {
    engine::SceneObject* o0 = MakeTemplate("O0", true, 0);
    engine::SceneObject* o1 = MakeTemplate("O1", true, 1);
    Tower_DB& db = InstallTable();
    // The object list is left empty, so both objects have to be found through the towers that sit
    // on them.
    db.towerList = {TowerOf(o0), TowerOf(o1)};
    Tower_DB::VerifyList();
    ASSERT_EQ(db.objList.size(), 2u);
    EXPECT_EQ(db.objList[1].Get(), o1);
}

TEST_F(UnitTableTest, DuplicateIdentifiersAreReportedAndTheEarlierWins) {
    engine::SceneObject* a = MakeTemplate("Blaster", true, 1);
    engine::SceneObject* b = MakeTemplate("BlasterCopy", true, 1);
    engine::SceneObject* c = MakeTemplate("Railgun", true, 3);
    Tower_DB& db = InstallTable();
    db.towerList = {TowerOf(a), TowerOf(b), TowerOf(c)};
    EXPECT_EQ(Tower_DB::GetPrefab(1), TowerOf(a));
    // The copy has its own slot, but its identifier 1 resolves to the first tower with that
    // number, at index 0.
    EXPECT_EQ(Tower_DB::GetPrefabIndex(TowerOf(b)), 0);

    // The capture starts after the lookups and expects a single warning, which names the later of
    // the two towers, not the one that keeps the identifier.
    engine::LogCapture log;
    Tower_DB::CheckPrefabID();
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              std::vector<std::string>{
                  "Tower prefab - BlasterCopy is using a prefabID used by other tower prefab"});
}

TEST_F(UnitTableTest, TheTableFileNamesItsTemplates) {
    // The order matters: component types first, then the templates that use them, then the table,
    // whose "@" entries refer to templates by name.
    RegisterBattleComponents(engine::ComponentRegistry::Global());
    WriteContent("templates/units", R"({"templates": [
        {"name": "CreepA", "components": [{"type": "UnitCreep", "fields": {"prefabID": 0}}]},
        {"name": "CreepB", "components": [{"type": "UnitCreep", "fields": {"prefabID": 1}}]}]})");
    engine::TemplateStore::Global().LoadFolder();
    // The object list is one entry short; the verifying GetList below brings it up to the two
    // creeps.
    WriteContent("DB/CreepDB", R"({"objList": ["@CreepA"], "creepList": ["@CreepA", "@CreepB"]})");

    auto& creeps = Creep_DB::GetList(true);
    ASSERT_EQ(creeps.size(), 2u);
    EXPECT_EQ(creeps[1]->Owner(), engine::TemplateStore::Global().Find("CreepB"));
    EXPECT_EQ(Creep_DB::GetDB()->objList.size(), 2u);
    EXPECT_EQ(Creep_DB::GetPrefabIDList(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Creep_DB::GetItem(2), nullptr);
}

class DamageTableTest : public BattleTest {
  protected:
    // Armour types are the rows and damage types the columns: armour 1 against damage 1 gives 4.0,
    // the second modifier of "Plated".
    void WriteTable() {
        WriteContent("DB/DamageTableDB", R"({
            "damageTypeList": [{"name": "Kinetic"}, {"name": "Laser"}],
            "armorTypeList": [{"name": "Organic", "modifiers": [0.5, 2.0]},
                              {"name": "Plated", "modifiers": [0.25, 4.0]}]})");
    }
};

TEST_F(DamageTableTest, IdentifiersAreClampedBelowAndNeutralPastTheLists) {
    WriteTable();
    struct Case {
        int armor, damage;
        float expected;
    };
    // A negative identifier is treated as 0, so armour -3 with damage 1 reads row 0, column 1,
    // which is 2.0, and armour 1 with damage -7 reads 0.25. An identifier of 2 is past both lists
    // and gives the neutral 1.0 instead of the last entry.
    for (const Case& c : {Case{1, 1, 4.0f}, Case{-3, 1, 2.0f}, Case{1, -7, 0.25f}, Case{2, 0, 1.0f},
                          Case{0, 2, 1.0f}, Case{-1, -1, 0.5f}}) {
        EXPECT_FLOAT_EQ(DamageTable::GetModifier(c.armor, c.damage), c.expected)
            << c.armor << "/" << c.damage;
    }
}

TEST_F(DamageTableTest, AnArmourWithTooFewModifiersIsNeutralForTheMissingOnes) {
    WriteTable();
    // The table has to be loaded before the edit, since loading is what fills the list. The edit
    // is made in memory because a file with a row this short is refused by the start-up load, as
    // the ShortModifierRow case shows.
    DamageTable::Init();
    DamageTable::armorTypeList[0].modifiers = {0.5f};
    EXPECT_FLOAT_EQ(DamageTable::GetModifier(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(DamageTable::GetModifier(0, 1), 1.0f);
}

TEST_F(DamageTableTest, WithoutATableEveryModifierIsOneAndTheWarningComesOnce) {
    engine::LogCapture log;
    // This first lookup uses up the one attempt to read the table, even though it fails.
    EXPECT_FLOAT_EQ(DamageTable::GetModifier(0, 0), 1.0f);
    WriteTable();  // too late: the table is read once per run
    // A second read would have given 4.0 here; 1.0 shows that the failed attempt still stands.
    EXPECT_FLOAT_EQ(DamageTable::GetModifier(1, 1), 1.0f);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              std::vector<std::string>{"Loading Damage Table failed"});
}

// Every table of the start-up check, complete and valid.
class MalformedContentTest : public BattleTest {
  protected:
    // Empty lists count as valid content. With all of these files in order, a derived test can
    // damage a single one and know which file caused the error.
    void SetUp() override {
        BattleTest::SetUp();
        WriteContent("DB/AbilityDB", R"({"abilityList": []})");
        WriteContent("DB/PerkDB", R"({"perkList": []})");
        WriteContent("DB/EffectDB", R"({"effectList": []})");
        WriteContent("DB/CreepDB", R"({"creepList": []})");
        WriteContent("DB/TowerDB", R"({"towerList": []})");
        WriteContent("DB/DamageTableDB", R"({"damageTypeList": [], "armorTypeList": []})");
    }
};

TEST_F(MalformedContentTest, CompleteContentPasses) {
    EXPECT_NO_THROW(LoadBattleDesignData());
}

// One way to break the content: the file to replace, its new text, and how the resulting error
// must begin.
struct BadFile {
    const char* name;
    const char* file;
    const char* text;      // empty: the file is missing
    const char* expected;  // the start of the one line the program stops with
};

class BadFileTest : public MalformedContentTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, StopsWithOneLineNamingFileAndFieldAndSavesNothing) {
    if (std::string(GetParam().text).empty()) {
        RemoveContent(GetParam().file);
    } else {
        WriteContent(GetParam().file, GetParam().text);
    }
    try {
        LoadBattleDesignData();
        // Reached only if the load accepted the damaged content.
        FAIL() << "no error";
    } catch (const engine::AssetError& error) {
        const std::string message = error.what();
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the expected text. What follows it is left open.
        EXPECT_EQ(message.rfind(GetParam().expected, 0), 0u) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    // The load must stop before anything is stored, so none of these keys may exist afterwards.
    for (const char* key : {"Vornex_Volume_SFX", "Vornex_Volume_UI", "UserData"}) {
        EXPECT_FALSE(engine::SaveStore::HasKey(key)) << key;
    }
}

// Field paths count from zero, so the bad duration in the second effect is reported as
// effectList[1]. For text that is not JSON, or for a missing file, there is no field to name and
// only the file is expected. The closing lambda uses each case's name as the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    ::testing::Values(
        BadFile{"WrongType", "DB/EffectDB",
                R"({"effectList": [{"prefabID": 0}, {"prefabID": 1, "duration": "long"}]})",
                "DB/EffectDB.json: field 'effectList[1].duration'"},
        BadFile{"UnknownField", "DB/RscDB", R"({"rscList": [{"name": "Gold", "colour": 1}]})",
                "DB/RscDB.json: field 'rscList[0].colour'"},
        BadFile{"BadEffectType", "DB/EffectDB", R"({"effectList": [{"effType": 3}]})",
                "DB/EffectDB.json: field 'effectList[0].effType'"},
        BadFile{"TooManyGains", "DB/EffectDB",
                R"({"effectList": [{"stats": {"rscGain": [1, 2]}}]})",
                "DB/EffectDB.json: field 'effectList[0].stats.rscGain'"},
        BadFile{"ShortModifierRow", "DB/DamageTableDB",
                R"({"damageTypeList": [{"name": "K"}, {"name": "L"}],
                    "armorTypeList": [{"name": "A", "modifiers": [1]}]})",
                "DB/DamageTableDB.json: field 'armorTypeList[0].modifiers'"},
        BadFile{"UnknownTemplate", "DB/TowerDB", R"({"towerList": ["@Nowhere"]})",
                "DB/TowerDB.json: field 'towerList[0]'"},
        BadFile{"NotJson", "DB/PerkDB", R"({"perkList": [)", "DB/PerkDB.json: "},
        BadFile{"Missing", "DB/AbilityDB", "", "DB/AbilityDB.json: "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
