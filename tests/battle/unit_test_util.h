#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/core/game_control.h"
#include "battle/core/object_pool_manager.h"
#include "battle/core/shoot_object.h"
#include "battle/core/unit_creep.h"
#include "battle/core/vornex.h"
#include "battle/field/unit_tower.h"
#include "battle_test_util.h"
#include "engine/services/random.h"
#include "engine/services/services.h"

namespace battle_testing {

// A creep whose distance to the end of its route is set by the test, for the target mode that
// reads it (creeps walk no paths yet).
class RouteCreep : public UnitCreep {
    ENGINE_COMPONENT(RouteCreep)
  public:
    float pathDist = 0.0f;
    float GetPathDist() const override { return pathDist; }
};

// Every floating text of the battle, in order, once attached (after the static state of the
// program was reset).
struct TextLog {
    std::vector<std::string> texts;
    std::vector<glm::vec3> positions;

    TextLog() = default;
    ~TextLog() { Vornex::onTextOverlayE.Unsubscribe(this, &TextLog::OnText); }
    void Attach() { Vornex::onTextOverlayE.Subscribe(this, &TextLog::OnText); }
    TextLog(const TextLog&) = delete;
    TextLog& operator=(const TextLog&) = delete;

    void OnText(const std::string& msg, glm::vec3 pos) {
        texts.push_back(msg);
        positions.push_back(pos);
    }
};

// A battle with a running state holder (and so an object pool), a physics step of 0.02 s and
// helpers to place units. Creeps and towers are set up by a callback before their creation
// hooks run, as a template would have them.
class UnitTest : public BattleTest {
  protected:
    static constexpr float kFrame = 0.02f;

    void SetUp() override {
        BattleTest::SetUp();
        World().SetFixedStep(kFrame);
        control = Add<GameControl>("GameControl");
        GameControl::StartGame();
    }

    engine::ScriptedRandom& ScriptRandom() {
        return engine::Services::Set(std::make_unique<engine::ScriptedRandom>());
    }

    template <class T = UnitCreep, class Setup>
    T* MakeCreep(const std::string& name, glm::vec3 pos, Setup setup) {
        return AddConfigured<T>(name, [&](T& creep) {
            creep.Owner()->SetLayer(Vornex::GetLayerCreep());
            creep.Owner()->SetPosition(pos);
            setup(creep);
        });
    }
    template <class T = UnitCreep>
    T* MakeCreep(const std::string& name, glm::vec3 pos) {
        return MakeCreep<T>(name, pos, [](T&) {});
    }

    // A built tower (no construction left), facing +z.
    template <class Setup>
    UnitTower* MakeTower(const std::string& name, glm::vec3 pos, Setup setup) {
        return AddConfigured<UnitTower>(name, [&](UnitTower& tower) {
            tower.Owner()->SetLayer(Vornex::GetLayerTower());
            tower.Owner()->SetPosition(pos);
            tower.constructRemained = 0.0f;
            setup(tower);
        });
    }
    UnitTower* MakeTower(const std::string& name, glm::vec3 pos) {
        return MakeTower(name, pos, [](UnitTower&) {});
    }

    // A shot template outside the scene, as the template store holds them.
    template <class Setup>
    engine::SceneObject* MakeShotTemplate(const std::string& name, Setup setup) {
        auto shot = std::make_unique<engine::SceneObject>(name);
        setup(*shot->AddComponent<ShootObject>(), *shot);
        templates_.push_back(std::move(shot));
        return templates_.back().get();
    }
    // A straight shot fast enough to land within a frame or two.
    engine::SceneObject* FastShot() {
        return MakeShotTemplate("FastShot", [](ShootObject& s, engine::SceneObject&) {
            s.straightProjectile = true;
            s.speed = 1000.0f;
        });
    }

    void RunSeconds(float seconds) {
        World().RunFrames(static_cast<int>(seconds / kFrame + 0.5f), kFrame);
    }

    // Copies of `prefab` handed out by the pool and not yet returned.
    size_t ActiveCopies(const engine::SceneObject* prefab) const {
        const int id = ObjectPoolManager::instance->GetPoolID(prefab);
        if (id < 0) return 0;
        return ObjectPoolManager::instance->poolList[static_cast<size_t>(id)].activeList.size();
    }

    GameControl* control = nullptr;
    std::vector<std::unique_ptr<engine::SceneObject>> templates_;
};

}  // namespace battle_testing
