#include "data/outside_services.h"

#include <string>

#include "data/game_data_manager.h"
#include "engine/services/log.h"
#include "engine/services/services.h"

void AdsInit::OnCreated() {
    // The video service has nothing to set up beyond being created; asking for it does that.
    engine::Services::RewardedVideo();
    engine::Log::Info("ads service ready");
}

void GameServicesControl::OnCreated() {
    engine::Services::SignIn().SignIn([](bool success) {
        engine::Log::Info(success ? "game services sign-in succeeded"
                                  : "game services sign-in failed");
    });
}

void GameServicesControl::OnStarted() {
    if (!GameDataManager::Exists()) {
        engine::Log::Warning("game services: no save hub, menu start not counted");
        return;
    }
    UserData& profile = GameDataManager::_GlobalUserData();
    const int before = profile.StartHomeNum;
    profile.StartHomeNum = before + 1;
    engine::Services::Analytics().LogEvent("home_start", "home_start",
                                           "start_home_time" + std::to_string(before));
    GameDataManager::GameDataInstance->SaveGame();
}

namespace {

// The desktop social service has no activation report of its own; the line in the log is it.
void ReportAppActivation() {
    engine::Log::Info("social: app activated");
}

}  // namespace

void MySocialInit::OnCreated() {
    engine::SocialService& social = engine::Services::Social();
    if (social.IsReady()) {
        ReportAppActivation();
        return;
    }
    social.Initialize([](bool ready) {
        ReportAppActivation();
        engine::Log::Info("social: initialise finished");
        engine::Log::Info(ready ? "social: ready" : "social: not ready");
        engine::Log::Info("social: init callback done");
    });
}
