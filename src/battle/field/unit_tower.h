#pragma once

#include "battle/core/field_queries.h"
#include "battle/core/unit.h"
#include "battle/core/vornex.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

// A tower built on a platform. What the unit model reads of a tower is here: its roles, target
// group, preview and construction state, the game's battle buffs that rewrite its hits and the
// picture its recoil moves. Construction, upgrades, selling, the tower functions and support
// links join with the tower life cycle.
class UnitTower : public Unit {
    ENGINE_COMPONENT(UnitTower)
  public:
    using _TargetGroup = UnitTargetGroup;

    // Battle buffs written by the game's battle set-up and buff ledger; 0 means no buff. A slow
    // factor above 0 turns every effect of the tower's hits into that slow for MySlowTime, a
    // stun chance above 0 makes each of them a stun for MyStunTime.
    float MyStunChance = 0.0f;
    float MyStunTime = 0.0f;
    float MySlowMul = 0.0f;
    float MySlowTime = 0.0f;
    float MyDamageBuff = 0.0f;
    float MyCritDmgBuff = 0.0f;
    float MyAtkSpdBuff = 0.0f;
    bool IsShootAnim = false;  // the turret's picture recoils at every shot
    // The picture under the turret pivot (its second child), found at creation.
    engine::Ref<engine::SceneObject> TowerSpriteImageAnim;

    bool isTurret = true;
    bool isAOE = false;
    bool isSupport = false;
    bool isResource = false;
    bool isMine = false;
    _TargetGroup targetGroup = _TargetGroup::All;
    bool isPreview = false;  // a preview or dragged copy: no physics step, never builds
    float constructDuration = 1.0f;
    float constructRemained = 1.0f;  // seconds of construction left
    int typeID = -1;

    _UnitType GetUnitType() const override { return _UnitType::Tower; }
    bool IsTower() const override { return true; }
    UnitTower* GetTower() override { return this; }
    bool IsPreview() const override { return isPreview; }
    bool InConstruction() const override { return constructRemained > 0.0f; }
    bool IsTurret() const override { return isTurret; }
    bool IsAOE() const override { return isAOE; }
    bool IsSupport() const override { return isSupport; }
    bool IsResource() const override { return isResource; }
    bool IsMine() const override { return isMine; }
    _TargetGroup GetTargetGroup() const override { return targetGroup; }

    // The start of the tower's life, one frame after it starts. Registration with the tower
    // manager and the first build join with the tower life cycle.
    void Init() {
        if (isResource) cooldown = GetCooldown_Rsc();
        hp = GetFullHP();
        sh = GetFullSH();
        Vornex::OnNewUnit(this);
        if (typeID < 0) typeID = prefabID;
    }

    void Visit(engine::FieldVisitor& v) override {
        using engine::Field;
        Unit::Visit(v);
        Field(v, "MyStunChance", MyStunChance);
        Field(v, "MyStunTime", MyStunTime);
        Field(v, "MySlowMul", MySlowMul);
        Field(v, "MySlowTime", MySlowTime);
        Field(v, "MyDamageBuff", MyDamageBuff);
        Field(v, "MyCritDmgBuff", MyCritDmgBuff);
        Field(v, "MyAtkSpdBuff", MyAtkSpdBuff);
        Field(v, "IsShootAnim", IsShootAnim);
        Field(v, "isTurret", isTurret);
        Field(v, "isAOE", isAOE);
        Field(v, "isSupport", isSupport);
        Field(v, "isResource", isResource);
        Field(v, "isMine", isMine);
        Field(v, "targetGroup", targetGroup);
        Field(v, "isPreview", isPreview);
        Field(v, "constructDuration", constructDuration);
        Field(v, "constructRemained", constructRemained);
        Field(v, "typeID", typeID);
    }
};
