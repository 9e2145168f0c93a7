/*
 * Builds the saved profile a hangar test starts from and drives the menu scene to the screen under
 * test. A fixture's wins and selection are applied to the live profile, which is then turned into
 * JSON, patched by stored field name, read back and saved. Tests call BootWith first, then
 * OpenGame, then OpenHangar or OpenTowers, so that the scene loads with the fixture's profile
 * already in place.
 */
#include "hangar_test_support.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "data/save_json_reader.h"
#include "data/save_json_writer.h"
#include "engine/services/json_util.h"
#include "menu/home_control.h"
#include "menu/list_tower_item_home.h"
#include "menu/menu_golden.h"
#include "menu/menu_tab.h"
#include "test_paths.h"

namespace hangar_testing {

namespace {

nlohmann::json ReadFixture(const std::string& name) {
    const std::filesystem::path path =
        std::filesystem::path(NG_TEST_SOURCE_DIR) / "fixtures" / (name + ".json");
    std::ifstream in(path);
    // Names the path here; otherwise an absent file would reach the parser as empty text and fail
    // as a syntax error.
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

// Sets the fields of records named by index; a field the record does not have is a typo.
void PatchRecords(nlohmann::json& records, const engine::FieldReader& patches,
                  const std::string& file) {
    const nlohmann::json& node = patches.Node();
    for (auto it = node.begin(); it != node.end(); ++it) {
        // Keys are zero-based positions written as text: "1" patches the second record.
        const size_t index = std::stoul(it.key());
        if (index >= records.size())
            throw std::runtime_error(file + ": no record " + it.key() + " to patch");
        nlohmann::json& record = records[index];
        for (auto field = it.value().begin(); field != it.value().end(); ++field) {
            // Tested before the assignment because operator[] on a JSON object would quietly
            // insert an unknown field.
            if (!record.contains(field.key()))
                throw std::runtime_error(file + ": records have no field '" + field.key() + "'");
            record[field.key()] = field.value();
        }
    }
}

}  // namespace

void HangarFixture::Apply(const std::string& name, GameDataManager& hub) {
    const std::string file = std::string("fixtures/").append(name).append(".json");
    const nlohmann::json document = ReadFixture(name);
    const engine::FieldReader root(document, file);
    root.ExpectKeys(
        {"about", "wins", "select", "wallet", "ships", "drones", "pilots", "towers", "lineUp"});
    UserData& profile = hub.userData;
    for (const engine::FieldReader& win : root.OptionalArray("wins")) {
        profile.currentSelectChapter = win.Element(0).AsInt();
        profile.currentSelectLevel = win.Element(1).AsInt();
        // Works on the level selected just above, so each win needs its selection set first.
        hub.SetCompleteCurrentLevel();
    }
    // Comes after the wins, since they overwrite the same two selection fields.
    if (root.Has("select")) {
        profile.currentSelectChapter = root.Field("select").Element(0).AsInt();
        profile.currentSelectLevel = root.Field("select").Element(1).AsInt();
    }
    // Taken once wins and selection are in. From here on only this copy is edited; a change made
    // to profile itself would be lost when the copy is read back over it.
    nlohmann::json stored = nlohmann::json::parse(SaveJsonWriter::Write(profile));
    if (root.Has("wallet")) {
        const nlohmann::json& wallet = root.Field("wallet").Node();
        for (auto it = wallet.begin(); it != wallet.end(); ++it) {
            if (!stored["AllResData"].contains(it.key()))
                throw std::runtime_error(file + ": the wallet has no field '" + it.key() + "'");
            stored["AllResData"][it.key()] = it.value();
        }
    }
    const std::pair<const char*, const char*> lists[] = {{"ships", "allSpaceShipInfos"},
                                                         {"drones", "allDroneInfos"},
                                                         {"pilots", "allPilotInfos"},
                                                         {"towers", "AllTowerInfo"}};
    // For example, "drones": {"1": {"RankExp": 4}} sets RankExp of allDroneInfos[1] and leaves its
    // other fields as they were.
    for (const auto& [key, field] : lists) {
        if (root.Has(key)) PatchRecords(stored[field], root.Field(key), file);
    }
    if (root.Has("lineUp")) stored["ListTowerUsed"] = root.Field("lineUp").Node();
    profile = SaveJsonReader::Read<UserData>(stored.dump());
    // Puts the patched state in the store too, so a test comparing stored text starts from the
    // fixture.
    hub.SaveGame();
}

GameDataManager& HangarTest::BootWith(const std::string& fixture) {
    GameDataManager& hub = Boot();
    if (!fixture.empty()) HangarFixture::Apply(fixture, hub);
    return hub;
}

void HangarTest::OpenGame() {
    RegisterMenuScene(World());
    World().LoadScene(kMenuSceneName);
    Frames(3);
}

SpaceShipSceneManager& HangarTest::OpenHangar() {
    Nav().GoToNav(static_cast<int>(MenuTab::Hangar));
    Frames(2);
    return Hangar();
}

TowerUpgradeControl& HangarTest::OpenTowers(int slot) {
    HomeControl& home = *HomeControl::Instant;
    engine::SceneObject* list = home.WarpList.Get();
    std::vector<ListTowerItemHome*> slots;
    // Slots are counted among active children that carry the item component, so with child 0
    // inactive, slot 0 is child 1.
    for (size_t i = 0; i < list->ChildCount(); ++i) {
        if (auto* item = list->Child(i)->GetComponent<ListTowerItemHome>();
            item != nullptr && list->Child(i)->ActiveSelf())
            slots.push_back(item);
    }
    // EXPECT rather than ASSERT, which cannot be used in a function returning a value; at() below
    // then throws on a bad slot.
    EXPECT_LT(static_cast<size_t>(slot), slots.size());
    slots.at(static_cast<size_t>(slot))->BtnClick();
    Frames(2);
    return Towers();
}

engine::Image HangarTest::Render() {
    return menu_testing::RenderFrame(World(), UI());
}

void HangarTest::ExpectGolden(const std::string& name) {
    menu_testing::ExpectLooksAsBefore(Render(), name);
}

bool HangarTest::FrameOver(int tab, int index) {
    BgUseSpaceship& frame = Frame(tab);
    // A hidden frame may still hold a position over the row, so visibility is decided first.
    if (!frame.Owner()->ActiveInHierarchy()) return false;
    const glm::vec3 at = frame.Owner()->Position();
    const glm::vec3 row = Row(tab, index).Owner()->Position();
    return glm::length(at - row) < 0.5f;
}

void HangarTest::ListenToFragmentAlarm() {
    // Counts into this fixture object, which googletest creates anew for each test, so the count
    // starts at 0.
    MyEventControl::OnNotEnoughFragment += HubCallback<>::Of(this, 7, [this] { ++fragmentAlarms; });
}

}  // namespace hangar_testing
