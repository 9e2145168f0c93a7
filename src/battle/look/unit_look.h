#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/render/drawable.h"

class Unit;
class UnitTower;
class UnitCreep;

// How a tower or creep is drawn: a small solid of its kind, lit from above, with everything a
// player reads from it at a glance. Towers: a plinth and a head that turns to its target, the
// barrel recoiling with a muzzle flash at each shot, level pips, a progress ring while building,
// upgrading or selling, beams to the towers a support tower strengthens, a blinking mine, a
// resource tower that pulses when it pays. Creeps: warm bodies, a white flash when hit, frost
// when slowed, sparks when stunned, a bubble while shielded, flyers with a shadow, bosses larger
// with an aura.
//
// The kind comes from the unit's own data (its roles, shot, flight, boss flags, size and
// speed), so a new template gets a fitting look without an entry here; `silhouette` and
// `accent` override it for a unit whose designer wants another. The battle look (BattleLook)
// gives every unit that lacks one its look when the unit enters the battle. Runs on frame
// time: the flashes and the recoil follow game time, so they freeze while the battle is paused.
class UnitLook : public engine::Drawable {
    ENGINE_COMPONENT(UnitLook)
  public:
    enum class Kind {
        Blaster,
        Cryo,
        Railgun,
        Missile,
        Extractor,
        Relay,
        Pulse,
        Mine,
        Ship,
        Drone,
        Scout,
        Crawler,
        Brute,
        Flyer,
        Walker,
        Pulsar,
        Warden,
        Hive
    };

    std::string silhouette;                     // empty: from the unit's data
    engine::Color accent{0.0f, 0.0f, 0.0f, 0.0f};  // alpha 0: from the unit's data
    float scale = 1.0f;

    void Visit(engine::FieldVisitor& v) override;
    void Draw(engine::DrawContext& context) override;

    // The look a unit's data gives it, and the names its `silhouette` may take.
    static Kind KindOf(const Unit& unit);
    static bool KindFromName(const std::string& name, Kind& out);
    static const char* NameOf(Kind kind);
    // The colour a unit is drawn in: its look's accent, else one picked from its kind and id.
    static engine::Color AccentOf(const Unit& unit, const UnitLook* look);
    Kind CurrentKind() const { return kind_; }

    // Seconds since the last hit flash started, for tests.
    float HitFlash() const { return flash_; }

  protected:
    void OnCreated() override;
    void OnActivated() override;
    void OnFrame() override;

  private:
    void Settle();
    void WatchUnit(float dt);
    void DrawTower(engine::DrawContext& context, UnitTower& tower);
    void DrawCreep(engine::DrawContext& context, UnitCreep& creep);

    engine::Ref<Unit> unit_;
    Kind kind_ = Kind::Blaster;
    engine::Color color_{1.0f};
    bool settled_ = false;
    // What the last frame saw, so changes show: a hit, a shot, a pulse, a yield.
    float lastHP_ = -1.0f;
    float lastSH_ = -1.0f;
    float lastCooldown_ = 0.0f;
    float lastCooldownAOE_ = 0.0f;
    float lastCooldownRsc_ = 0.0f;
    float flash_ = 10.0f;       // since the last hit
    float shieldFlash_ = 10.0f;  // since the last hit on the shield
    float shot_ = 10.0f;        // since the last shot
    float pulse_ = 10.0f;       // since the last area pulse or yield
    float age_ = 0.0f;
    float headYaw_ = 0.0f;
};
