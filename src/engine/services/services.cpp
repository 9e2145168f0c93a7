/*
 * Keeps one process-wide set of service objects and hands out references to them, building a
 * default when an empty slot is asked for. Installing a replacement destroys the object it
 * displaces, so a reference taken earlier must not be kept across Set(), SeedRandom() or Reset().
 * Opening the save store runs in a fixed order: choose the folder, close the old store, claim the
 * folder, then open the file, with in-memory stores as fallbacks.
 */
#include "engine/services/services.h"

#include <cstdlib>

#include "engine/services/assets.h"
#include "engine/services/folder_lock.h"
#include "engine/services/log.h"

namespace engine {
namespace {

// Declaration order matters: members are destroyed in reverse, so at exit the store closes before
// folderLock is released.
struct Hub {
    std::filesystem::path dataDir;
    // Held from the first OpenStore on a folder for as long as the store lives in it.
    std::unique_ptr<FolderLock> folderLock;
    std::unique_ptr<SaveStore> store;
    SaveStoreOpenReport lastReport;
    std::unique_ptr<RandomSource> random;
    std::unique_ptr<WallClock> clock;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<RewardedVideoService> rewardedVideo;
    std::unique_ptr<SignInService> signIn;
    std::unique_ptr<SocialService> social;
    std::unique_ptr<StorePageService> storePage;
    std::string applicationId{Services::kDefaultApplicationId};
};

Hub& State() {
    static Hub hub;
    return hub;
}

template <typename Service, typename Default, typename... Args>
Service& OrDefault(std::unique_ptr<Service>& slot, Args&&... args) {
    // The arguments are used only when the slot is empty; with a service already installed they
    // are ignored.
    if (!slot) slot = std::make_unique<Default>(std::forward<Args>(args)...);
    return *slot;
}

std::filesystem::path EnvPath(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset, so callers need only test for an empty path.
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

}  // namespace

std::filesystem::path Services::DefaultDataDir() {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    const std::filesystem::path xdg = EnvPath("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.is_absolute()) return xdg / "nebula-guard";
    // With XDG_DATA_HOME=data (relative) and HOME=/home/u the result is
    // /home/u/.local/share/nebula-guard; without HOME it falls back to the current directory.
    const std::filesystem::path home = EnvPath("HOME");
    if (!home.empty()) return home / ".local" / "share" / "nebula-guard";
    return std::filesystem::current_path() / "nebula-guard-data";
}

void Services::SetDataDir(const std::filesystem::path& folder) {
    // A store already open stays on its old file until the next OpenStore().
    State().dataDir = folder;
    // Joining an empty folder with the file name would give a relative path, putting the log in
    // the current directory.
    Log::SetFile(folder.empty() ? std::filesystem::path() : folder / kLogFileName);
}

const std::filesystem::path& Services::DataDir() {
    return State().dataDir;
}

SaveStore& Services::Store() {
    Hub& hub = State();
    if (!hub.store) {
        hub.store = SaveStore::OpenInMemory();
        hub.lastReport = hub.store->OpenReport();
    }
    return *hub.store;
}

namespace {

// Claims the data folder for this process. False when another running copy holds it; a folder
// where no lock can be made at all (read-only) is left to the store, which reports that itself.
bool ClaimDataFolder(Hub& hub) {
    std::error_code error;
    // The error_code overload keeps a failure here from throwing, so the lock and store steps
    // still run.
    std::filesystem::create_directories(hub.dataDir, error);
    // Reopening in the same folder keeps the lock already held; for another folder the old lock is
    // given up before the new claim.
    if (hub.folderLock && hub.folderLock->Folder() == hub.dataDir) return true;
    hub.folderLock.reset();
    FolderLock::Outcome outcome = FolderLock::Outcome::Unavailable;
    std::string problem;
    hub.folderLock = FolderLock::TryClaim(hub.dataDir, outcome, problem);
    if (outcome != FolderLock::Outcome::InUse) return true;
    Log::Warning(problem + "; this copy runs on what was saved so far and saves nothing");
    return false;
}

}  // namespace

const SaveStoreOpenReport& Services::OpenStore() {
    if (DataDir().empty()) UseDefaultDataDir();
    Hub& hub = State();
    const std::filesystem::path file = hub.dataDir / kSaveFileName;
    // Close the old one first: a store open twice in one process would only confuse the locks.
    hub.store.reset();
    if (!ClaimDataFolder(hub)) {
        hub.store = SaveStore::OpenCopyInMemory(file);
        hub.lastReport = hub.store->OpenReport();
        return hub.lastReport;
    }
    try {
        hub.store = SaveStore::Open(file, Clock().Now());
        hub.lastReport = hub.store->OpenReport();
    } catch (const SaveStoreError& error) {
        Log::Error(std::string(error.what()) + "; progress of this run will not be kept");
        hub.store = SaveStore::OpenInMemory();
        hub.lastReport = hub.store->OpenReport();
        // The in-memory store's own report knows nothing of the failed open, so the path and error
        // text are filled in afterwards.
        hub.lastReport.file = file;
        hub.lastReport.problem = error.what();
    }
    return hub.lastReport;
}

const SaveStoreOpenReport& Services::LastStoreOpenReport() {
    return State().lastReport;
}

SaveStore& Services::SetStore(std::unique_ptr<SaveStore> store) {
    // Set() dereferences its argument, so the store must not be null; CloseStore() is the way to
    // clear the slot.
    return Set(std::move(store));
}

void Services::CloseStore() {
    // The null pointer is typed because a bare nullptr would fit every Install() overload.
    Install(std::unique_ptr<SaveStore>());
}

RandomSource& Services::Random() {
    return OrDefault<RandomSource, SeededRandom>(State().random);
}

void Services::SeedRandom(std::uint32_t seed) {
    Set(std::make_unique<SeededRandom>(seed));
}

WallClock& Services::Clock() {
    return OrDefault<WallClock, SystemClock>(State().clock);
}

AnalyticsService& Services::Analytics() {
    // Passes functions rather than values, so each call sees the data folder and clock current at
    // that moment.
    return OrDefault<AnalyticsService, FileAnalytics>(
        State().analytics, [] { return Services::DataDir(); },
        [] { return Services::Clock().Now(); });
}

RewardedVideoService& Services::RewardedVideo() {
    return OrDefault<RewardedVideoService, DesktopRewardedVideo>(State().rewardedVideo);
}

DesktopRewardedVideo* Services::DesktopVideo() {
    // RewardedVideo() fills an empty slot first, so null means another implementation is
    // installed.
    return dynamic_cast<DesktopRewardedVideo*>(&RewardedVideo());
}

SignInService& Services::SignIn() {
    return OrDefault<SignInService, OfflineSignIn>(State().signIn);
}

SocialService& Services::Social() {
    return OrDefault<SocialService, OfflineSocial>(State().social);
}

StorePageService& Services::StorePage() {
    return OrDefault<StorePageService, LoggingStorePage>(State().storePage);
}

const std::string& Services::ApplicationId() {
    return State().applicationId;
}

void Services::SetApplicationId(std::string_view id) {
    State().applicationId = std::string(id);
}

void Services::Install(std::unique_ptr<RandomSource> service) {
    State().random = std::move(service);
}
void Services::Install(std::unique_ptr<WallClock> service) {
    State().clock = std::move(service);
}
void Services::Install(std::unique_ptr<AnalyticsService> service) {
    State().analytics = std::move(service);
}
void Services::Install(std::unique_ptr<RewardedVideoService> service) {
    State().rewardedVideo = std::move(service);
}
void Services::Install(std::unique_ptr<SignInService> service) {
    State().signIn = std::move(service);
}
void Services::Install(std::unique_ptr<SocialService> service) {
    State().social = std::move(service);
}
void Services::Install(std::unique_ptr<StorePageService> service) {
    State().storePage = std::move(service);
}
void Services::Install(std::unique_ptr<SaveStore> service) {
    Hub& hub = State();
    hub.store = std::move(service);
    // Reads the report through hub.store because service is empty after the move; a null store
    // leaves a default report.
    hub.lastReport = hub.store ? hub.store->OpenReport() : SaveStoreOpenReport{};
}

void Services::Reset() {
    // The old store may still log (a discarded batch), so it goes before the log is reset,
    // and before the folder's lock, which guards it.
    State().store.reset();
    // Move assignment goes member by member in declaration order, so folderLock would be released
    // before a store still open here.
    State() = Hub{};
    Log::Reset();
    Assets::Reset();
}

}  // namespace engine
