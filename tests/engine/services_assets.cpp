/*
 * Writes small JSON design files into a content folder and checks what the asset loader and the
 * field reader make of them. The fixture points the static Assets at that folder before a test
 * runs, so tests load by a bare name such as "DB/TowerDB", which stands for "DB/TowerDB.json".
 * Assets::Load passes the root of the parsed file to TowerTable::FromJson, whose reads throw
 * AssetError at a bad field, and ErrorOf turns that into text to compare. Loaded objects stay
 * cached in Assets, so a test that rewrites a file must clear the cache to see the new text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content_dir.h"
#include "engine/services/assets.h"
#include "engine/services/json_util.h"
#include "services_test_util.h"

namespace engine {
namespace {

enum class TowerKind { Laser, Missile, Plasma };

// The order here is also visible to users: the error for an unknown name lists the choices in this
// order.
constexpr EnumName<TowerKind> kTowerKinds[] = {
    {"Laser", TowerKind::Laser}, {"Missile", TowerKind::Missile}, {"Plasma", TowerKind::Plasma}};

struct Tower {
    std::string name;
    float cost = 0;
    int level = 0;
    TowerKind kind = TowerKind::Laser;
    bool hidden = false;
    double range = 0;
    std::vector<int> upgrades;
};

// A table shaped like the real design files, read through the field reader.
struct TowerTable {
    std::vector<Tower> towers;

    static TowerTable FromJson(const FieldReader& root) {
        // Checked on its own so that a root that is an array is reported as the wrong type, with
        // no field name in the message.
        root.ExpectObject();
        TowerTable table;
        // An entry knows its own path, so a bad cost in the fourth tower is reported as
        // 'towers[3].cost'.
        for (const FieldReader& entry : root.Array("towers")) {
            Tower tower;
            tower.name = entry.String("name");
            tower.cost = entry.Float("cost");
            // The fallback is 1, not the struct's 0, so a loaded tower without a level has level
            // 1.
            tower.level = entry.Int("level", 1);
            tower.kind = entry.Enum("kind", kTowerKinds);
            tower.hidden = entry.Bool("hidden", false);
            // Two steps down: stats must be an object before range is looked up, so a wrong stats
            // is blamed on 'stats' and a wrong range on 'stats.range'.
            tower.range = entry.Object("stats").Double("range");
            // The list is read only if the field is there; a tower without upgrades gets an empty
            // list instead of an error.
            tower.upgrades =
                entry.OptionalField("upgrades") ? entry.IntList("upgrades") : std::vector<int>{};
            table.towers.push_back(tower);
        }
        return table;
    }
};

// Puts the tower under test behind three good ones, so a correct error must say index 3 and not
// just the first index. The text is pasted in as it is, so it may also be a bare value such as 7.
std::string TowerJson(const std::string& badTower) {
    const std::string good =
        R"({"name":"Gun","cost":10,"level":2,"kind":"Laser","stats":{"range":3.5}})";
    return R"({"towers":[)" + good + "," + good + "," + good + "," + badTower + "]}";
}

class AssetsTest : public testing::ServicesTest {
  protected:
    // The base set-up runs first because Dir() is used right after it. The content folder is a
    // subfolder of Dir(), which leaves room for a file that exists but lies outside the content.
    void SetUp() override {
        ServicesTest::SetUp();
        content_ = Dir() / "content";
        std::filesystem::create_directories(content_ / "DB");
        Assets::SetContentDir(content_);
    }
    void Write(const std::string& relative, const std::string& text) {
        testing::WriteBytes(content_ / relative, text);
    }
    // Only AssetError is turned into text; another exception type goes through and fails the test.
    // The "(no error)" answer makes an action that wrongly succeeds show up as a mismatch.
    std::string ErrorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const AssetError& error) {
            return error.what();
        }
        return "(no error)";
    }
    std::filesystem::path content_;
};

TEST_F(AssetsTest, LoadsByNameAndReadsTypedFields) {
    // Gun leaves out level and hidden, and Zap leaves out upgrades, so the fallbacks are used
    // alongside real values.
    Write("DB/TowerDB.json",
          R"({"towers":[{"name":"Gun","cost":10,"kind":"Missile","stats":{"range":3.5},)"
          R"("upgrades":[1,2]},{"name":"Zap","cost":2.5,"level":3,"kind":"Plasma",)"
          R"("hidden":true,"stats":{"range":1}}]})");
    const auto table = Assets::Load<TowerTable>("DB/TowerDB");
    // An assert, because the lines below index both towers.
    ASSERT_EQ(table->towers.size(), 2u);
    const Tower& gun = table->towers[0];
    EXPECT_EQ(gun.name, "Gun");
    EXPECT_EQ(gun.cost, 10.0f);
    EXPECT_EQ(gun.level, 1);  // default
    EXPECT_EQ(gun.kind, TowerKind::Missile);
    EXPECT_FALSE(gun.hidden);
    EXPECT_EQ(gun.upgrades, (std::vector<int>{1, 2}));
    const Tower& zap = table->towers[1];
    EXPECT_EQ(zap.cost, 2.5f);
    EXPECT_EQ(zap.level, 3);
    EXPECT_TRUE(zap.hidden);
    EXPECT_EQ(zap.range, 1.0);

    const FieldReader root(*Assets::LoadJson("DB/TowerDB"), "DB/TowerDB.json");
    // At walks a whole path in one call: field towers, element 1, then stats, then range. Path()
    // gives that path back without the file name.
    const FieldReader range = root.At("towers[1].stats.range");
    EXPECT_EQ(range.Path(), "towers[1].stats.range");
    EXPECT_EQ(range.AsFloat(), 1.0f);
}

TEST_F(AssetsTest, FieldErrorsNameTheFileAndTheField) {
    struct Case {
        std::string json;
        std::string expected;
    };
    const std::string file = "DB/TowerDB.json: ";
    // Compared in full, so a change of wording breaks this test. The limits matter too: 3000000000
    // is above the int maximum of 2147483647, and 1e300 fits a double but not a float. A null
    // field counts as missing.
    const std::vector<Case> cases = {
        {TowerJson(R"({"name":"X","cost":"10","kind":"Laser","stats":{"range":1}})"),
         file + "field 'towers[3].cost': expected a number, got string"},
        {TowerJson(R"({"cost":1,"kind":"Laser","stats":{"range":1}})"),
         file + "field 'towers[3].name': missing required field"},
        {TowerJson(R"({"name":"X","cost":1,"level":2.5,"kind":"Laser","stats":{"range":1}})"),
         file + "field 'towers[3].level': expected an integer, got 2.5"},
        {TowerJson(
             R"({"name":"X","cost":1,"level":3000000000,"kind":"Laser","stats":{"range":1}})"),
         file + "field 'towers[3].level': expected an integer, got 3000000000 (out of range)"},
        {TowerJson(R"({"name":"X","cost":1,"kind":"Wind","stats":{"range":1}})"),
         file + "field 'towers[3].kind': expected one of 'Laser', 'Missile', 'Plasma', got 'Wind'"},
        {TowerJson(R"({"name":"X","cost":1,"kind":3,"stats":{"range":1}})"),
         file + "field 'towers[3].kind': expected a name, got number"},
        {TowerJson(R"({"name":"X","cost":1,"kind":"Laser","hidden":1,"stats":{"range":1}})"),
         file + "field 'towers[3].hidden': expected a boolean, got number"},
        {TowerJson(R"({"name":"X","cost":1,"kind":"Laser","stats":{"range":true}})"),
         file + "field 'towers[3].stats.range': expected a number, got boolean"},
        {TowerJson(R"({"name":"X","cost":1,"kind":"Laser","stats":[1]})"),
         file + "field 'towers[3].stats': expected an object, got array"},
        {TowerJson(
             R"({"name":"X","cost":1,"kind":"Laser","stats":{"range":1},"upgrades":[1,"2"]})"),
         file + "field 'towers[3].upgrades[1]': expected an integer, got string"},
        {TowerJson(R"({"name":"X","cost":1e300,"kind":"Laser","stats":{"range":1}})"),
         file + "field 'towers[3].cost': expected a number, got 1e+300 (out of range for a float)"},
        {TowerJson(R"(7)"), file + "field 'towers[3]': expected an object, got number"},
        {R"({"towers":{"a":1}})", file + "field 'towers': expected an array, got object"},
        {R"({"towers":null})", file + "field 'towers': missing required field"},
        {R"([1,2])", file + "expected an object, got array"},
    };
    for (const Case& c : cases) {
        Write("DB/TowerDB.json", c.json);
        // The cases share one asset name, so without this a later case could be answered from what
        // an earlier one left in the cache.
        Assets::ClearCache();
        EXPECT_EQ(ErrorOf([] { Assets::Load<TowerTable>("DB/TowerDB"); }), c.expected) << c.json;
    }
}

TEST_F(AssetsTest, ParseErrorsAndMissingFilesNameTheFile) {
    Write("DB/CreepDB.json", "{\n  \"creeps\": [1, 2,,]\n}");
    const std::string parse = ErrorOf([] { Assets::LoadJson("DB/CreepDB"); });
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the parser's own details may follow.
    EXPECT_EQ(parse.rfind("DB/CreepDB.json: parse error at line 2", 0), 0u) << parse;

    const std::string missing = ErrorOf([] { Assets::LoadJson("DB/PerkDB"); });
    EXPECT_EQ(missing.rfind("DB/PerkDB.json: file not found", 0), 0u) << missing;
    EXPECT_FALSE(Assets::Exists("DB/PerkDB"));
}

TEST_F(AssetsTest, NamesThatWouldLeaveTheContentFolderAreRefused) {
    // A real file just outside, so an escape would otherwise succeed.
    testing::WriteBytes(Dir() / "secret.json", "{}");
    const char* names[] = {"../secret", "DB/../../secret", "/etc/passwd",  "DB\\TowerDB",
                           "",          "DB//TowerDB",     "./DB/TowerDB", "DB/.."};
    // Doubled slashes and a leading "./" would stay inside the folder, yet they are refused as
    // well.
    for (const char* name : names) {
        const std::string error = ErrorOf([&] { Assets::LoadJson(name); });
        EXPECT_EQ(error.rfind(std::string("asset name '") + name + "' refused: ", 0), 0u)
            << name << " -> " << error;
    }
}

TEST_F(AssetsTest, TheCacheHandsOutTheSameObjectUntilCleared) {
    Write("DB/RscDB.json", R"({"value":1})");
    const auto first = Assets::LoadJson("DB/RscDB");
    Write("DB/RscDB.json", R"({"value":2})");
    // The file has changed on disk, but the cache does not look: the same object comes back, still
    // holding 1.
    EXPECT_EQ(Assets::LoadJson("DB/RscDB"), first);
    EXPECT_EQ((*first)["value"], 1);

    Write("DB/TowerDB.json",
          R"({"towers":[{"name":"Gun","cost":1,"kind":"Laser","stats":{"range":1}}]})");
    const auto table = Assets::Load<TowerTable>("DB/TowerDB");
    EXPECT_EQ(Assets::Load<TowerTable>("DB/TowerDB"), table);

    Assets::ClearCache();
    const auto reread = Assets::LoadJson("DB/RscDB");
    EXPECT_NE(reread, first);
    EXPECT_EQ((*reread)["value"], 2);
    // Clearing drops the built tables as well as the raw JSON.
    EXPECT_NE(Assets::Load<TowerTable>("DB/TowerDB"), table);
}

TEST_F(AssetsTest, ContentFolderComesFromSetterThenEnvironmentThenBuild) {
    const char* old = std::getenv("NG_CONTENT_DIR");
    // Copied now, because the setenv below may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    EXPECT_EQ(Assets::ContentDir(), content_);
    setenv("NG_CONTENT_DIR", "/from/env", 1);
    EXPECT_EQ(Assets::ContentDir(), content_);
    // An empty path withdraws the setter's choice, which lets the environment variable count.
    Assets::SetContentDir({});
    EXPECT_EQ(Assets::ContentDir(), "/from/env");
    unsetenv("NG_CONTENT_DIR");
    // Here NG_CONTENT_DIR is the macro set by the build, not the environment variable of the same
    // name.
    EXPECT_EQ(Assets::ContentDir(), NG_CONTENT_DIR);
    // Puts the variable back for later tests in this process; if there was none, the unsetenv
    // above already left it so.
    if (old) setenv("NG_CONTENT_DIR", saved.c_str(), 1);
}

TEST(FieldReaderTest, OptionalFieldsTakeTheFallbackOnlyWhenAbsentOrNull) {
    const nlohmann::json node = {{"a", nullptr}, {"b", 4}, {"c", "x"}};
    const FieldReader reader(node, "file.json");
    EXPECT_EQ(reader.Int("a", 7), 7);
    EXPECT_EQ(reader.Int("missing", 7), 7);
    EXPECT_EQ(reader.Int("b", 7), 4);
    EXPECT_EQ(reader.Float("b", 0.5f), 4.0f);
    EXPECT_EQ(reader.String("missing", "dflt"), "dflt");
    EXPECT_EQ(reader.Enum("missing", kTowerKinds, TowerKind::Plasma), TowerKind::Plasma);
    EXPECT_TRUE(reader.OptionalArray("missing").empty());
    EXPECT_FALSE(reader.Has("a"));
    EXPECT_TRUE(reader.Has("b"));
    // A present value of the wrong type is an error; the fallback does not hide it.
    EXPECT_THROW(reader.Int("c", 7), AssetError);
    // The path is well formed but b is a number, so the data is at fault. The next path has an
    // empty step, which is the caller's mistake and throws a different type.
    EXPECT_THROW(reader.At("b[0]"), AssetError);
    EXPECT_THROW(reader.At("b..c"), std::invalid_argument);
    // A whole number written as a double is accepted as an integer, unlike the 2.5 refused above.
    EXPECT_EQ(FieldReader(nlohmann::json(2.0), "f").AsInt(), 2);
}

}  // namespace
}  // namespace engine
