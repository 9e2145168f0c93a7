#pragma once

#include <string>
#include <vector>

#include "engine/core/fields.h"

// The shop catalogue's records: chests and offers, each a list of entries of a resource kind.
// The shop sells them; the home panel's premium gift pays offer 4 once a day.

enum class ShopResType : int {
    Coin = 0,
    Diamond = 1,
    booster = 2,
    NomalFrag = 3,
    Profag = 4,
    Tower = 5,
    Spaceship = 6,
    Drone = 7,
    Pilot = 8,
    RemoveAds = 9,
    allBooster = 10,
    AllProFrag = 11,
    DivaAngel = 12,
    Heart = 13,
};

// One entry of a chest or offer. A chest rolls [MinValue, MaxValue) when MaxValue is not 0;
// an offer gives MinValue.
struct InfoFragmentPack {
    std::string PackName;
    ShopResType ResType = ShopResType::Coin;
    int NumberItem = 1;
    int MinValue = 0;
    int MaxValue = 0;
    int ResID = -1;

    void Visit(engine::FieldVisitor& v) {
        engine::Field(v, "PackName", PackName);
        engine::Field(v, "ResType", ResType);
        engine::Field(v, "NumberItem", NumberItem);
        engine::Field(v, "MinValue", MinValue);
        engine::Field(v, "MaxValue", MaxValue);
        engine::Field(v, "ResID", ResID);
    }
};

// One chest or offer.
struct ChestPackGroup {
    std::string GroupName;
    int OfferID = 0;
    bool IsSub = false;  // the items are given per day
    int GemPrice = 100;
    std::vector<InfoFragmentPack> FragmentPacks;

    void Visit(engine::FieldVisitor& v) {
        engine::Field(v, "GroupName", GroupName);
        engine::Field(v, "OfferID", OfferID);
        engine::Field(v, "IsSub", IsSub);
        engine::Field(v, "GemPrice", GemPrice);
        engine::Field(v, "FragmentPacks", FragmentPacks);
    }
};

// The catalogue, read from content/menu/ShopPacks.json (ListChestPack, ListSpecialOffer). A
// key that names no field or a value of the wrong kind stops the program with one line naming
// the file and the field; a catalogue with fewer than five offers has no premium gift.
struct ShopPackData {
    static constexpr const char* kAsset = "menu/ShopPacks";
    static constexpr int kPremiumOffer = 4;

    std::vector<ChestPackGroup> ListChestPack;
    std::vector<ChestPackGroup> ListSpecialOffer;

    static ShopPackData Load();
    // Read on first use and kept for the run (the static-state reset forgets it).
    static const ShopPackData& Shipped();
    // Offer 4: what the premium daily gift pays per day; empty when the catalogue lacks it.
    const ChestPackGroup* PremiumOffer() const;
};
