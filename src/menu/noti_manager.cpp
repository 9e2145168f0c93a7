#include "menu/noti_manager.h"

#include <algorithm>
#include <cmath>

#include "data/game_data_manager.h"
#include "data/my_event_control.h"
#include "engine/core/static_state.h"

engine::Ref<NotiManager> NotiManager::Instance;

namespace {

template <class Record>
bool AnyNew(const std::vector<Record>& records) {
    return std::any_of(records.begin(), records.end(),
                       [](const Record& record) { return record.IsNew; });
}

// Progress a goal mission needs for its next level: PowExp x (level x StepExp) + StepExp, in
// single precision, rounded half to even.
int GoalNeed(const GoalMission& mission) {
    const float need =
        mission.PowExp * static_cast<float>(mission.CurrentGoalLevel * mission.StepExp) +
        static_cast<float>(mission.StepExp);
    return static_cast<int>(std::nearbyint(need));
}

}  // namespace

void NotiManager::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "NotiObjects", NotiObjects);
    engine::Field(v, "IsTowerNoti", IsTowerNoti);
    engine::Field(v, "IsShipNoti", IsShipNoti);
    engine::Field(v, "TxtInvite", TxtInvite);
}

void NotiManager::OnCreated() {
    engine::StaticState::Register("NotiManager.Instance", [] { Instance.Clear(); });
    Instance = this;
}

void NotiManager::OnActivated() {
    MyEventControl::OnNewTower += HubCallback<>::Of(this, &NotiManager::checkNotiTower);
    MyEventControl::OnNewShip += HubCallback<>::Of(this, &NotiManager::CheckShipNoti);
    MyEventControl::OnNewAngel += HubCallback<>::Of(this, &NotiManager::CheckAngelNoti);
}

void NotiManager::OnDeactivated() {
    MyEventControl::OnNewTower -= HubCallback<>::Of(this, &NotiManager::checkNotiTower);
    MyEventControl::OnNewShip -= HubCallback<>::Of(this, &NotiManager::CheckShipNoti);
    MyEventControl::OnNewAngel -= HubCallback<>::Of(this, &NotiManager::CheckAngelNoti);
}

void NotiManager::OnStarted() {
    GoalNoti();
    CheckShipNoti();
    CheckAngelNoti();
    checkNotiTower();
    DailyPackNoti();
    CheckInviteTxt();
}

void NotiManager::HideNoti(int i) {
    if (NotiManager* manager = Instance.Get()) manager->SetDot(i, false);
}

void NotiManager::SetDot(int i, bool shown) {
    if (i < 0 || i >= static_cast<int>(NotiObjects.size())) return;
    if (engine::SceneObject* dot = NotiObjects[static_cast<size_t>(i)].Get()) dot->SetActive(shown);
}

bool NotiManager::IsDotShown(int i) const {
    if (i < 0 || i >= static_cast<int>(NotiObjects.size())) return false;
    const engine::SceneObject* dot = NotiObjects[static_cast<size_t>(i)].Get();
    return dot != nullptr && dot->ActiveSelf();
}

// The goals popup copies its design missions into an empty profile on its first start; until
// then there is nothing to be ready and the dots keep their scene default. A profile mission
// carries the design fields it was copied from, so readiness reads it alone.
void NotiManager::GoalNoti() {
    if (!GameDataManager::Exists()) return;
    const std::vector<GoalMission>& missions = GameDataManager::_GlobalUserData().GoalMissions;
    if (missions.empty()) return;
    const bool ready = std::any_of(missions.begin(), missions.end(), [](const GoalMission& m) {
        return m.CurrentGoalLevel < m.MaxLevel && m.CurrentExp >= GoalNeed(m);
    });
    SetDot(0, ready);
    SetDot(1, ready);
}

void NotiManager::CheckShipNoti() {
    if (!GameDataManager::Exists()) return;
    const UserData& profile = GameDataManager::_GlobalUserData();
    IsShipNoti = AnyNew(profile.allSpaceShipInfos) || AnyNew(profile.allDroneInfos) ||
                 AnyNew(profile.allPilotInfos);
    SetDot(4, IsShipNoti);
}

void NotiManager::CheckAngelNoti() {
    if (!GameDataManager::Exists()) return;
    const UserData& profile = GameDataManager::_GlobalUserData();
    if (!profile.FirstReachLv4) return;
    SetDot(5, AnyNew(profile.AllDivaInfos));
}

void NotiManager::checkNotiTower() {
    if (!GameDataManager::Exists()) return;
    IsTowerNoti = AnyNew(GameDataManager::_GlobalUserData().AllTowerInfo);
    SetDot(2, IsTowerNoti);
}

// The daily packs popup answers whether its first pack is taken; until it exists the dot keeps
// its scene default.
void NotiManager::DailyPackNoti() {}

void NotiManager::CheckInviteTxt() {
    engine::ui::Text* text = TxtInvite.Get();
    if (text == nullptr || !GameDataManager::Exists()) return;
    const int invited = GameDataManager::_TrackingData().AddFriendTime;
    text->SetText(invited == 0 ? "550" : invited == 1 ? "350" : "150");
}
