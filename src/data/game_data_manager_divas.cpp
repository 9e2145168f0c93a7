// The Diva factory of the save hub: every source that grants a Diva (chests, packs, the battle
// pass, galaxy drops, the Diva screen's first visit) makes her here. The draws come in a fixed
// order from the one random source, so a seeded run makes the same Divas.

#include <cmath>

#include "data/diva_rules.h"
#include "data/game_data_manager.h"
#include "data/my_event_control.h"
#include "engine/services/random.h"
#include "engine/services/services.h"

namespace {

// A whole number from lo to hi, both included.
int DrawInclusive(int lo, int hi) {
    return engine::Services::Random().Range(lo, hi + 1);
}

float DrawFloat(float lo, float hi) {
    return engine::Services::Random().Range(lo, hi);
}

// The value of one generated ability of the kind, for its position r = 1..4: half the base
// value for the first entry, twice the base for the fourth.
float AbilityValue(EnumDivaAb kind, int r) {
    const float scale = static_cast<float>(r) * 0.5f;
    switch (kind) {
        case EnumDivaAb::Damage:
            return DrawFloat(0.05f, 0.2f) * scale;
        case EnumDivaAb::AttackSpeed:
            return DrawFloat(0.025f, 0.1f) * scale;
        case EnumDivaAb::CritDamage:
            return DrawFloat(0.1f, 0.3f) * scale;
        case EnumDivaAb::CritChance:
            return DrawFloat(0.01f, 0.03f) * scale;
        case EnumDivaAb::Range:
            return DrawFloat(0.05f, 0.1f) * scale;
        case EnumDivaAb::StartGold:
            return static_cast<float>(DrawInclusive(3, 6) * r);
        case EnumDivaAb::CoinPerDay:
            return std::ceil(scale * static_cast<float>(DrawInclusive(500, 1999)));
        case EnumDivaAb::GemPerDay:
        case EnumDivaAb::ResPerDay:
        case EnumDivaAb::HeartPerDay:
            return std::ceil(scale * static_cast<float>(DrawInclusive(1, 4)));
        case EnumDivaAb::TowerBuild:
            return 1.0f;
    }
    return 0.0f;
}

}  // namespace

void GameDataManager::NewDivaAngel(int SetRarity, int DivaID) {
    DivaInfo diva;
    const int drawnPicture = DrawInclusive(0, diva_rules::kPictureCount - 1);
    const int drawnRarity = GetRarityDiva();
    diva.UniqueID = userData.SttDivaID;
    diva.RareNum = SetRarity >= 0 ? SetRarity : drawnRarity;
    diva.DivaID = DivaID >= 0 ? DivaID : drawnPicture;
    diva.StartWave = DrawInclusive(1, 9);
    diva.DamageBuff = GetBuffNum(diva.RareNum);
    diva.ListDivaAbilities = CreateListDivaAb();
    const int rarity = diva.RareNum;
    userData.AllDivaInfos.push_back(std::move(diva));
    userData.SttDivaID += 1;
    SaveGame();

    AddGoalValue(EGoalType::CollectAngel, 1, true);
    if (rarity == 2) AddGoalValue(EGoalType::EpicAngelNum, 1, true);
    if (rarity == 3) AddGoalValue(EGoalType::LegendAngelNum, 1, true);
    if (rarity == 4) AddGoalValue(EGoalType::DiviAngelNum, 1, true);
    MyEventControl::TriggerNewAngel();
}

int GameDataManager::GetRarityDiva() {
    static constexpr int kWeights[] = {720, 270, 10};
    int total = 0;
    for (int weight : kWeights) total += weight;
    const int roll = engine::Services::Random().Range(0, total);
    int sum = 0;
    for (int i = 0; i < 3; ++i) {
        sum += kWeights[i];
        if (roll < sum) return i;
    }
    return 0;
}

float GameDataManager::GetBuffNum(int RareNum) {
    if (RareNum < 0 || RareNum >= diva_rules::kRarityCount) return 0.0f;
    const diva_rules::PercentRange range =
        diva_rules::kAttackBonusPercent[static_cast<size_t>(RareNum)];
    return static_cast<float>(DrawInclusive(range.low, range.high)) / 100.0f;
}

std::vector<DivaAbility> GameDataManager::CreateListDivaAb() {
    constexpr int kKinds = static_cast<int>(EnumDivaAb::TowerBuild) + 1;
    std::vector<DivaAbility> abilities;
    abilities.reserve(diva_rules::kAbilityCount);
    for (int r = 1; r <= diva_rules::kAbilityCount; ++r) {
        DivaAbility ability;
        ability.RareLv = r;
        ability.AbType = static_cast<EnumDivaAb>(engine::Services::Random().Range(0, kKinds));
        ability.BuffValue = AbilityValue(ability.AbType, r);
        abilities.push_back(ability);
    }
    return abilities;
}
