#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/services/analytics.h"
#include "engine/services/clock.h"
#include "engine/services/random.h"
#include "engine/services/rewarded_video.h"
#include "engine/services/save_store.h"
#include "engine/services/sign_in.h"
#include "engine/services/social.h"
#include "engine/services/store_page.h"

namespace engine {

// The hub of the outside services: it holds the implementation currently in use for each, with
// offline desktop defaults created on first use. Tests swap in doubles and call Reset().
class Services {
  public:
    static constexpr std::string_view kDefaultApplicationId = "com.nebulaguard.game";
    static constexpr std::string_view kSaveFileName = "save.db";
    static constexpr std::string_view kLogFileName = "nebula-guard.log";

    // --- Data folder. Until one is chosen nothing is written to disk (no log file, no
    // analytics file, an in-memory store), so tests and tools leave the user's folder alone.
    // $XDG_DATA_HOME/nebula-guard, else ~/.local/share/nebula-guard.
    static std::filesystem::path DefaultDataDir();
    // Chooses the folder (the executable's --data-dir, or DefaultDataDir()) and starts the log
    // file in it; the folder is created on this first use.
    static void SetDataDir(const std::filesystem::path& folder);
    static void UseDefaultDataDir() { SetDataDir(DefaultDataDir()); }
    // Empty while none is chosen.
    static const std::filesystem::path& DataDir();

    // --- Save store.
    // The current store; an in-memory one until OpenStore() or SetStore().
    static SaveStore& Store();
    // Opens <DataDir>/save.db as the current store (choosing the default folder if none is).
    // When no file store can be opened at all, the error is logged and an in-memory store is
    // used, so the game still runs; the report says so. The folder is claimed for this process
    // first (a lock file in it, see FolderLock): when another running copy holds it, one
    // warning says so and the store is an in-memory copy of the saved one, so this copy plays
    // on the saved progress and writes nothing into the other's save.
    static const SaveStoreOpenReport& OpenStore();
    static const SaveStoreOpenReport& LastStoreOpenReport();
    static SaveStore& SetStore(std::unique_ptr<SaveStore> store);
    // Closes the current store (its file is free for other hands); Store() is in memory again.
    static void CloseStore();

    // --- Random source and wall clock.
    static RandomSource& Random();
    static void SeedRandom(std::uint32_t seed);
    static WallClock& Clock();

    // --- Platform services.
    static AnalyticsService& Analytics();
    static RewardedVideoService& RewardedVideo();
    // The desktop default when it is the current service (to attach the overlay), else null.
    static DesktopRewardedVideo* DesktopVideo();
    static SignInService& SignIn();
    static SocialService& Social();
    static StorePageService& StorePage();

    static const std::string& ApplicationId();
    static void SetApplicationId(std::string_view id);
    static void OpenStorePage() { StorePage().Open(ApplicationId()); }

    // Installs a replacement and hands it back typed, e.g.
    //   auto& analytics = Services::Set(std::make_unique<CaptureAnalytics>());
    template <typename T>
    static T& Set(std::unique_ptr<T> service) {
        T& installed = *service;
        Install(std::move(service));
        return installed;
    }

    // Everything back to first use: defaults, no data folder, log sinks and file detached,
    // asset cache and content folder override cleared.
    static void Reset();

  private:
    static void Install(std::unique_ptr<RandomSource> service);
    static void Install(std::unique_ptr<WallClock> service);
    static void Install(std::unique_ptr<AnalyticsService> service);
    static void Install(std::unique_ptr<RewardedVideoService> service);
    static void Install(std::unique_ptr<SignInService> service);
    static void Install(std::unique_ptr<SocialService> service);
    static void Install(std::unique_ptr<StorePageService> service);
    static void Install(std::unique_ptr<SaveStore> service);
};

}  // namespace engine
