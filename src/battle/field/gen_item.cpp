/*
 * Answers, for one creep kind, whether it may appear at a wave and with what strength, by asking
 * its GenAttribute settings for that wave. Nothing is cached, so a setting with a spread can give
 * a different answer on each call.
 */
#include "battle/field/gen_item.h"

#include <algorithm>

#include "battle/core/rsc_manager.h"
#include "battle/core/unit_creep.h"

GenItem::GenItem(UnitCreep* unit) : prefab(unit) {
    if (unit != nullptr) unitPrefabID = unit->prefabID;
    VerifyRsc(RscManager::GetResourceCount());
}

bool GenItem::IsAvailable(int waveIdx) const {
    if (!enabled || !prefab) return false;
    if (waveIdx < minWave) return false;
    if (maxWave >= 1 && waveIdx > maxWave) return false;
    // This is a draw of its own: with a spread on attOdds, a later GetOdds for the same wave can
    // return another number than the one tested here.
    return GetOdds(waveIdx) > 0.0f;
}

float GenItem::GetHP(int waveIdx) const {
    return enableHPOverride ? attHP.GetValue(waveIdx) : -1.0f;
}

float GenItem::GetSH(int waveIdx) const {
    return enableSHOverride ? attSH.GetValue(waveIdx) : -1.0f;
}

float GenItem::GetSpeed(int waveIdx) const {
    return enableSpeedOverride ? attSpeed.GetValue(waveIdx) : -1.0f;
}

std::vector<int> GenItem::GetRscGain(int waveIdx) const {
    std::vector<int> gains;
    gains.reserve(attRscGain.size());
    // Rounding comes before the floor at 0, so a drawn -3.2 gives 0 and no reward is negative.
    for (const GenAttribute& att : attRscGain)
        gains.push_back(std::max(0, att.GetValueInt(waveIdx)));
    return gains;
}

void GenItem::VerifyRsc(int count) {
    // New entries are built disabled and so give 0; resize alone would add default ones that grow
    // with the wave. A negative count empties the list.
    const size_t wanted = static_cast<size_t>(std::max(count, 0));
    while (attRscGain.size() < wanted) attRscGain.emplace_back(true);
    if (attRscGain.size() > wanted) attRscGain.resize(wanted);
}

void GenItem::SetAllOverride(bool flag) {
    enableHPOverride = flag;
    enableSHOverride = flag;
    enableSpeedOverride = flag;
    enableRscOverride = flag;
}

void GenItem::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    Field(v, "unitPrefabID", unitPrefabID);
    Field(v, "prefab", prefab);
    Field(v, "enabled", enabled);
    Field(v, "minWave", minWave);
    Field(v, "maxWave", maxWave);
    Field(v, "attOdds", attOdds);
    Field(v, "attInterval", attInterval);
    Field(v, "enableHPOverride", enableHPOverride);
    Field(v, "enableSHOverride", enableSHOverride);
    Field(v, "enableSpeedOverride", enableSpeedOverride);
    Field(v, "enableRscOverride", enableRscOverride);
    Field(v, "attHP", attHP);
    Field(v, "attSH", attSH);
    Field(v, "attSpeed", attSpeed);
    Field(v, "attRscGain", attRscGain);
}
