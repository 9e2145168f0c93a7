/*
 * Testing and paying look up the live balance through the same helper, so both judge the same
 * wallet; a deduction stays in memory until Commit saves the profile and announces the change.
 */
#include "hangar/hangar_purchase.h"

#include "data/game_data_manager.h"
#include "data/my_event_control.h"

namespace hangar_purchase {

namespace {

// Points into the live profile, so writing through it changes the wallet itself.
double* Balance(Currency currency) {
    if (!GameDataManager::Exists()) return nullptr;
    AllResourceData& wallet = GameDataManager::_GlobalUserData().AllResData;
    return currency == Currency::Coins ? &wallet.Coins : &wallet.Gems;
}

}  // namespace

bool CanPay(Currency currency, double price) {
    const double* balance = Balance(currency);
    return balance != nullptr && *balance >= price;
}

bool Pay(Currency currency, double price) {
    double* balance = Balance(currency);
    // Without a profile the refusal is silent.
    if (balance == nullptr) return false;
    if (*balance < price) {
        MyEventControl::TriggerShowTogleMessage(kNotEnoughResources);
        return false;
    }
    *balance -= price;
    return true;
}

void Commit() {
    if (!GameDataManager::Exists()) return;
    GameDataManager::GameDataInstance->SaveGame();
    MyEventControl::TriggerChangeCoinAndRes();
}

}  // namespace hangar_purchase
