/*
 * Holds usage counts, milestone flags and a time as plain public fields, with no logic here that
 * changes them. Fields hands the members to a visitor, paired with string keys, so one listing
 * serves whatever visitor is passed in. Equality compares the members directly and does not go
 * through Fields. A new member therefore needs its own line in Fields, while the comparison picks
 * it up without further work.
 */
#pragma once

#include "data/user_data.h"
#include "engine/services/date_time.h"

// The usage counters, saved under "UserTrackingData". The one-time milestone flags never go
// back to false; CompleteChain3 and CompleteChain4 are kept in the format but never set.
struct UserTrackingData {
    // Evaluated for each record built without another value for this field, so a fresh record
    // already carries a time while its counters start at 0.
    engine::DateTime CurrentDateTime = CreationTime();
    int PlayDay = 0;
    int SpinTime = 0;
    int useSkillTime = 0;
    int ResetSkillTime = 0;
    int TotalTowerBuild = 0;
    int PlayNomal = 0;
    int PlayQuest = 0;
    int WinNomalTime = 0;
    int WinPerPlayTime = 0;
    int WinQuestTime = 0;
    int LoseNomalTime = 0;
    int LoseQuestTime = 0;
    int OpenChestTime = 0;
    int SelectBoosterTime = 0;
    int PlayTimePerday = 0;
    int AddFriendTime = 0;
    int CollectDailyGiftTime = 0;
    int BuyTowerTime = 0;
    int BuyShipTime = 0;
    int BuyDroneTime = 0;
    int BuyPilotTime = 0;
    int RankUpTowerTime = 0;
    int RankUpShipTime = 0;
    int RankUpDroneTime = 0;
    int RankUpPilotTime = 0;
    int PurchaseGoldTime = 0;
    // Nothing here links these flags: setting Play60m leaves Play20m and Play30m as they were.
    bool Play20m = false;
    bool Play30m = false;
    bool Play60m = false;
    bool Play90m = false;
    bool CompleteChain1 = false;
    bool CompleteChain2 = false;
    bool DoneNewCombo = false;
    bool CompleteChain3 = false;
    bool CompleteChain4 = false;
    bool CompleteLv2 = false;
    bool CompleteLv6 = false;
    bool CompleteLv9 = false;
    int ShowOfferNum = 0;
    int GoldModeTime = 0;
    int PirateModeTime = 0;
    int adsSpinTime = 0;
    int AdsGoldMode = 0;
    int AdsPirateMode = 0;

    // Not const, and the members are passed as lvalues, so a visitor that takes references can
    // write them as well as read them.
    template <class V>
    void Fields(V& v) {
        v("CurrentDateTime", CurrentDateTime);
        v("PlayDay", PlayDay);
        v("SpinTime", SpinTime);
        v("useSkillTime", useSkillTime);
        v("ResetSkillTime", ResetSkillTime);
        v("TotalTowerBuild", TotalTowerBuild);
        // The key is separate from the member's name: renaming the member alone keeps the stored
        // format, but respelling the key stops it matching data saved under the present spelling.
        v("PlayNomal", PlayNomal);
        v("PlayQuest", PlayQuest);
        v("WinNomalTime", WinNomalTime);
        v("WinPerPlayTime", WinPerPlayTime);
        v("WinQuestTime", WinQuestTime);
        v("LoseNomalTime", LoseNomalTime);
        v("LoseQuestTime", LoseQuestTime);
        v("OpenChestTime", OpenChestTime);
        v("SelectBoosterTime", SelectBoosterTime);
        v("PlayTimePerday", PlayTimePerday);
        v("AddFriendTime", AddFriendTime);
        v("CollectDailyGiftTime", CollectDailyGiftTime);
        v("BuyTowerTime", BuyTowerTime);
        v("BuyShipTime", BuyShipTime);
        v("BuyDroneTime", BuyDroneTime);
        v("BuyPilotTime", BuyPilotTime);
        v("RankUpTowerTime", RankUpTowerTime);
        v("RankUpShipTime", RankUpShipTime);
        v("RankUpDroneTime", RankUpDroneTime);
        v("RankUpPilotTime", RankUpPilotTime);
        v("PurchaseGoldTime", PurchaseGoldTime);
        v("Play20m", Play20m);
        v("Play30m", Play30m);
        v("Play60m", Play60m);
        v("Play90m", Play90m);
        v("CompleteChain1", CompleteChain1);
        v("CompleteChain2", CompleteChain2);
        v("DoneNewCombo", DoneNewCombo);
        v("CompleteChain3", CompleteChain3);
        v("CompleteChain4", CompleteChain4);
        v("CompleteLv2", CompleteLv2);
        v("CompleteLv6", CompleteLv6);
        v("CompleteLv9", CompleteLv9);
        v("ShowOfferNum", ShowOfferNum);
        v("GoldModeTime", GoldModeTime);
        v("PirateModeTime", PirateModeTime);
        v("adsSpinTime", adsSpinTime);
        v("AdsGoldMode", AdsGoldMode);
        v("AdsPirateMode", AdsPirateMode);
    }
    // CurrentDateTime counts too, so records with equal counters but different times are unequal.
    bool operator==(const UserTrackingData&) const = default;
};
