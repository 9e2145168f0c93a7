// Save and load of a full player profile: all 600 campaign levels played, every unit of the
// shipped design tables owned and levelled, 50 Divas, goals and battle pass filled.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/game_config_tables.h"
#include "data/game_data_manager.h"
#include "data/key_save.h"
#include "data/my_user_data.h"
#include "data/save_json_reader.h"
#include "data/save_json_writer.h"
#include "engine/core/world.h"
#include "engine/services/log.h"
#include "engine/services/save_store.h"
#include "engine/services/services.h"

namespace {

// Times turning a large player profile into text and back, and saving and loading it through a
// store on disk. FullProfile starts from what the hub makes of the design tables and then
// overwrites progress, ownership and Divas with fixed values, so the data is the same in every run
// on the same tables. Profile keeps that one result for all the benchmarks. The file benchmarks
// need a FileStore alive first, as it installs the store that the process uses.
UserData FullProfile() {
    engine::Log::SetStderrEnabled(false);
    const GameConfigTables tables = GameConfigTables::Load();
    engine::World world;
    GameDataManager* hub = world.CreateObject("Hub")->AddComponent<GameDataManager>();
    hub->InitAllTower(tables.AllTowerLv1, tables.AllSpaceship, tables.AllDrone, tables.AllPillot);
    // Taken into a separate object because the hub goes away with the local world when this
    // function returns.
    UserData u = hub->userData;
    for (auto& chapter : u.AllChapRewardData) {
        chapter.ChapStarPoint = 30;
        chapter.ListChestCollected = {true, true, false};
        for (auto& level : chapter.LevelDatas) {
            level.IsFirstWin = true;
            level.isLocked = false;
            level.LvDifficulty = 3;
            level.isFullComplete = true;
            level.ListStarCollected = {true, true, true};
        }
    }
    for (auto& tower : u.AllTowerInfo) {
        tower.IsActive = true;
        tower.RankLevel = 5;
        tower.TotalLevel = 17;
        // The ability list is dereferenced without a check, so each tower from the tables must
        // come with one.
        for (auto& ability : *tower.TowerAbilities) ability.AbilityLevel = 23;
    }
    for (auto& ship : u.allSpaceShipInfos) ship.IsActive = true;
    for (auto& drone : u.allDroneInfos) drone.IsActive = true;
    for (auto& pilot : u.allPilotInfos) pilot.IsActive = true;
    for (int i = 0; i < 50; ++i) {
        DivaInfo diva;
        diva.UniqueID = i;
        diva.RareNum = i % 5;
        // Gives multiples of 7 from 0 to 63 and repeats after ten Divas: i = 3 and i = 13 both get
        // 21. UniqueID is what tells such copies apart.
        diva.DivaID = (i * 7) % 70;
        diva.DamageBuff = 0.03f + 0.01f * static_cast<float>(i % 13);
        for (int r = 1; r <= 4; ++r) {
            DivaAbility ability;
            ability.RareLv = r;
            // Four consecutive values wrapped at 11, so no Diva has the same type twice: i = 9
            // gets 10, 0, 1, 2.
            ability.AbType = static_cast<EnumDivaAb>((i + r) % 11);
            // Grows with rank and index up to 0.0137 * 4 * 50 = 2.74, which gives the text many
            // different fractions to write and parse.
            ability.BuffValue = 0.0137f * static_cast<float>(r * (i + 1));
            diva.ListDivaAbilities.push_back(ability);
        }
        u.AllDivaInfos.push_back(diva);
    }
    u.SttDivaID = 50;
    u.AllResData.Coins = 1234567.0;
    u.AllResData.Gems = 8901.5;
    // These lists are brought to a fixed length; entries added here keep their default values.
    u.GoalMissions.resize(22);
    u.GoalBattlePasses.resize(30);
    u.AllShopFragmentItem.resize(6);
    u.ListPurchaseDailyinfo.resize(3);
    return u;
}

const UserData& Profile() {
    // Built on the first call and kept until the program ends, so references to it stay valid.
    // Callers fetch it before their timed loops.
    static const UserData profile = FullProfile();
    return profile;
}

void BM_WriteProfileText(benchmark::State& state) {
    const UserData& profile = Profile();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = SaveJsonWriter::Write(profile);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteProfileText)->Unit(benchmark::kMicrosecond);

void BM_ReadProfileText(benchmark::State& state) {
    const std::string text = SaveJsonWriter::Write(Profile());
    for (auto _ : state) {
        // The profile is also destroyed within each iteration, so freeing its lists is part of the
        // time.
        UserData profile = SaveJsonReader::Read<UserData>(text);
        benchmark::DoNotOptimize(profile);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadProfileText)->Unit(benchmark::kMicrosecond);

// A save of the hub on a save file: text, then one committed transaction of the store.
class FileStore {
  public:
    FileStore() {
        // The process id keeps benchmark processes running side by side out of each other's save
        // file.
        dir_ = std::filesystem::temp_directory_path() /
               ("ng_bench_profile_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        engine::Services::SetStore(engine::SaveStore::Open(dir_ / "save.db"));
    }
    ~FileStore() {
        // Puts an in-memory store in place before the directory is deleted, so the installed store
        // is not one whose file has been removed.
        engine::Services::SetStore(engine::SaveStore::OpenInMemory());
        std::error_code error;
        // The error code form reports failure without throwing, as an exception leaving a
        // destructor would end the program.
        std::filesystem::remove_all(dir_, error);
    }

  private:
    std::filesystem::path dir_;
};

void BM_SaveProfileToFile(benchmark::State& state) {
    // Fetched before the file store is installed, so building the profile cannot touch the save
    // file.
    const UserData& profile = Profile();
    FileStore store;
    MyUserData userData;
    for (auto _ : state) userData.SaveUserData(profile);
}
BENCHMARK(BM_SaveProfileToFile)->Unit(benchmark::kMicrosecond);

void BM_LoadProfileFromFile(benchmark::State& state) {
    FileStore store;
    MyUserData userData;
    // One untimed save gives the loop something to load.
    userData.SaveUserData(Profile());
    for (auto _ : state) {
        UserData profile = userData.LoadUserData();
        benchmark::DoNotOptimize(profile);
    }
}
BENCHMARK(BM_LoadProfileFromFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
