#pragma once

// The save-store keys of the game and a few texts shared between screens.
struct KeySave {
    static constexpr const char* UserData = "UserData";
    static constexpr const char* UserTrackingData = "UserTrackingData";
    // The toast shown when coins or gems are short; the top bar also opens the shop popup on it.
    static constexpr const char* KeyNotRes = "Not enough resources!";
    static constexpr const char* DailyGiftDate = "DailyGiftDate";
    static constexpr const char* FirstCollect = "FirstCollect";
    static constexpr const char* DailyPremiumGiftDate = "DailyPremiumGiftDate";
    static constexpr const char* FirstPremiumCollect = "FirstPremiumCollect";
    static constexpr const char* MyAudioVolume = "MyAudioVolume";
    static constexpr const char* IsRate = "IsRate";
    static constexpr const char* FreePackKey = "FreePackKey";
    static constexpr const char* AngelDailyGift = "AngelDailyGift";
    // Names of the five Diva rarities 0..4.
    static constexpr const char* rankName0 = "Common";
    static constexpr const char* rankName1 = "Rare";
    static constexpr const char* rankName2 = "Epic";
    static constexpr const char* rankName3 = "Legendary";
    static constexpr const char* rankName4 = "Divine";
    static constexpr const char* GalaxySignalDB = "GalaxySignalDB";
    static constexpr const char* GalaxyShipDb = "GalaxyShipDb";
};
