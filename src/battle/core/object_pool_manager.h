#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "battle/core/pool.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

// The pool that creeps, shots and visual effects come from and go back to: one Pool per
// template, in the order of first use. A request reuses the oldest idle copy or makes a new
// one; a request may carry a lifetime after which the copy returns by itself. One per battle
// scene, reached through `instance`; it goes with its scene.
class ObjectPoolManager : public engine::Component {
    ENGINE_COMPONENT(ObjectPoolManager)
  public:
    // When set, requests make plain copies and returns destroy them. Nothing in the game sets it.
    static bool disablePooling;
    static engine::Ref<ObjectPoolManager> instance;

    bool showUninitiatedPoolWarning = false;
    std::vector<Pool> poolList;

    // Makes sure a pool manager exists: the scene's, or a new object "ObjectPoolManager".
    static void Init();
    // The requests and returns need the pool manager; without one they do nothing.
    static engine::SceneObject* Spawn(engine::SceneObject* obj, const glm::vec3& pos,
                                      const glm::quat& rot, float activeDuration = -1.0f);
    static engine::SceneObject* Spawn(engine::SceneObject* obj, float activeDuration = -1.0f);
    static void Unspawn(engine::SceneObject* obj);
    // Switches the copy off after `delay`, then returns it one second later.
    static void Unspawn(engine::SceneObject* obj, float delay);
    static int New(engine::SceneObject* obj, int count = 2);
    static void ClearAll();
    // Where idle copies are parked.
    static engine::SceneObject* GetOPMTransform();

    engine::SceneObject* _Spawn(engine::SceneObject* obj, const glm::vec3& pos,
                                const glm::quat& rot, float activeDuration);
    void _Unspawn(engine::SceneObject* obj);
    int _New(engine::SceneObject* obj, int count);
    int GetPoolID(const engine::SceneObject* obj) const;

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;

  private:
    static ObjectPoolManager* Live();
    engine::Routine UnspawnRoutine(engine::Ref<engine::SceneObject> obj, float activeDuration);
    void StartTimedReturn(engine::SceneObject* obj, float activeDuration);
    void MarkHandedOut(const engine::SceneObject& copy);
    uint64_t HandOutOf(const engine::SceneObject& copy) const;

    // How often each copy has been handed out. A timed return remembers the count it began
    // with and gives up once the copy has been handed out again, so a returned and reused copy
    // is never switched off by a return that was meant for its previous use.
    std::unordered_map<uint64_t, uint64_t> handOuts_;
};
