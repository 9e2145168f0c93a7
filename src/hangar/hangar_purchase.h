#pragma once

// What every purchase of the hangar and the tower screen shares. A purchase tests everything
// it needs before it changes anything, then makes all its changes, then saves the profile
// once: a refused purchase leaves the profile and the wallet as they were, and no save ever
// holds half a purchase. Prices are at-least tests (exactly the price is enough).
//   if (!hangar_purchase::Pay(Currency::Coins, price)) return;   // toast when short
//   record.RankExp += 1; ...
//   hangar_purchase::Commit();
namespace hangar_purchase {

inline constexpr const char* kNotEnoughResources = "Not enough resources!";

enum class Currency { Coins, Gems };

// True when the live wallet holds at least `price` of the currency (and a profile exists).
bool CanPay(Currency currency, double price);
// Takes `price` from the wallet and answers true, or, when the wallet is short, shows the
// toast "Not enough resources!" and answers false without taking anything.
bool Pay(Currency currency, double price);
// Saves the whole profile and tells the menu's top bar that the wallet changed.
void Commit();

}  // namespace hangar_purchase
