/*
 * Hands out copies of templates and takes them back through one live manager. The static calls
 * look that manager up and forward to the underscored methods: a spawn finds the template's pool
 * by its index in poolList, takes a copy, counts the hand-out and may start a timed return, while
 * an unspawn offers the object to the pools in turn. Timed returns are routines that compare the
 * count they began with against the present one. Init has to run before the first spawn; New calls
 * it itself.
 */
#include "battle/core/object_pool_manager.h"

#include "engine/core/world.h"
#include "engine/services/log.h"

bool ObjectPoolManager::disablePooling = false;
engine::Ref<ObjectPoolManager> ObjectPoolManager::instance;

// ---- life cycle ------------------------------------------------------------------------------

void ObjectPoolManager::OnCreated() {
    // The first live manager keeps its place. The test against this lets a manager pass that Init
    // has already published before its own OnCreated ran.
    if (ObjectPoolManager* current = Live(); current != nullptr && current != this) {
        engine::Log::Error("Error, there are multiple instance of ObjectPoolManager in the scene");
        return;
    }
    instance = this;
}

void ObjectPoolManager::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "showUninitiatedPoolWarning", showUninitiatedPoolWarning);
}

ObjectPoolManager* ObjectPoolManager::Live() {
    ObjectPoolManager* manager = instance.Get();
    return manager != nullptr && !manager->IsDestroyed() ? manager : nullptr;
}

void ObjectPoolManager::Init() {
    if (Live() != nullptr) return;
    engine::World* world = engine::World::Current();
    if (world == nullptr) return;
    // A manager placed in the scene may not have published itself yet, so the scene is searched
    // before a new one is made; otherwise there could be two.
    if (ObjectPoolManager* found = world->FindFirst<ObjectPoolManager>()) {
        instance = found;
        return;
    }
    // The new component sets instance in its own OnCreated.
    world->CreateObject("ObjectPoolManager")->AddComponent<ObjectPoolManager>();
}

// ---- static facade ---------------------------------------------------------------------------

engine::SceneObject* ObjectPoolManager::Spawn(engine::SceneObject* obj, const glm::vec3& pos,
                                              const glm::quat& rot, float activeDuration) {
    ObjectPoolManager* manager = Live();
    return manager != nullptr ? manager->_Spawn(obj, pos, rot, activeDuration) : nullptr;
}

engine::SceneObject* ObjectPoolManager::Spawn(engine::SceneObject* obj, float activeDuration) {
    return Spawn(obj, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), activeDuration);
}

void ObjectPoolManager::Unspawn(engine::SceneObject* obj) {
    if (ObjectPoolManager* manager = Live()) manager->_Unspawn(obj);
}

void ObjectPoolManager::Unspawn(engine::SceneObject* obj, float delay) {
    if (ObjectPoolManager* manager = Live()) manager->StartTimedReturn(obj, delay);
}

int ObjectPoolManager::New(engine::SceneObject* obj, int count) {
    // Unlike Spawn, this makes the manager on demand, so templates can be prepared early; -1 comes
    // back if there is still no manager.
    Init();
    ObjectPoolManager* manager = Live();
    return manager != nullptr ? manager->_New(obj, count) : -1;
}

void ObjectPoolManager::ClearAll() {
    ObjectPoolManager* manager = Live();
    if (manager == nullptr) return;
    for (Pool& pool : manager->poolList) pool.Clear();
    manager->poolList.clear();
    // Dropping the counts also stops pending timed returns: one that began at count 1 or more now
    // reads 0 and gives up.
    manager->handOuts_.clear();
}

engine::SceneObject* ObjectPoolManager::GetOPMTransform() {
    ObjectPoolManager* manager = Live();
    return manager != nullptr ? manager->Owner() : nullptr;
}

// ---- requests and returns --------------------------------------------------------------------

engine::SceneObject* ObjectPoolManager::_Spawn(engine::SceneObject* obj, const glm::vec3& pos,
                                               const glm::quat& rot, float activeDuration) {
    if (obj == nullptr) {
        engine::Log::Warning("NullReferenceException: obj unspecified");
        return nullptr;
    }
    if (disablePooling) {
        engine::SceneObject* copy = GetWorld()->Instantiate(*obj, pos, rot);
        // Without pools the world's delayed destruction takes the place of the timed return; zero
        // or a negative duration means no time limit.
        if (activeDuration > 0.0f) GetWorld()->Destroy(copy, activeDuration);
        return copy;
    }
    int id = GetPoolID(obj);
    if (id < 0) {
        if (showUninitiatedPoolWarning) {
            engine::Log::Warning("ObjectPoolManager: trying to spawn uninitiated object (" +
                                 obj->Name() + "), creating new pool");
        }
        // _New appends the missing pool and gives its index, so id is valid for the lookup below.
        id = _New(obj, 2);
    }
    engine::SceneObject* copy = poolList[id].Spawn(pos, rot);
    if (copy == nullptr) return nullptr;
    // Counted before the timed return starts, so that the routine notes the number of this use and
    // not of the one before.
    MarkHandedOut(*copy);
    if (activeDuration > 0.0f) StartTimedReturn(copy, activeDuration);
    return copy;
}

void ObjectPoolManager::_Unspawn(engine::SceneObject* obj) {
    if (obj == nullptr || obj->IsDestroyed()) return;
    if (disablePooling) {
        GetWorld()->Destroy(obj);
        return;
    }
    for (Pool& pool : poolList) {
        // A pool answers true when it has taken the copy back, and the search ends there.
        if (pool.Unspawn(obj)) return;
    }
    // Nothing here made it: it is simply removed.
    GetWorld()->Destroy(obj);
}

int ObjectPoolManager::_New(engine::SceneObject* obj, int count) {
    if (disablePooling || obj == nullptr) return 0;
    if (int id = GetPoolID(obj); id >= 0) {
        // A known template keeps its one pool, which is only asked to match the count. GetPoolID
        // stops at the first match, so a second pool for the same template would never be found.
        poolList[id].MatchObjectCount(count);
        return id;
    }
    Pool pool;
    pool.prefab = obj;
    pool.MatchObjectCount(count);
    // Growing the list may move the pools in memory, which is why they are referred to by index
    // and not by pointer. Indices hold until ClearAll.
    poolList.push_back(std::move(pool));
    return static_cast<int>(poolList.size()) - 1;
}

int ObjectPoolManager::GetPoolID(const engine::SceneObject* obj) const {
    for (size_t i = 0; i < poolList.size(); ++i) {
        if (poolList[i].prefab.Get() == obj) return static_cast<int>(i);
    }
    return -1;
}

// ---- timed returns ---------------------------------------------------------------------------

void ObjectPoolManager::MarkHandedOut(const engine::SceneObject& copy) {
    // A missing entry starts at 0, so the first hand-out makes it 1 and 0 is left to mean a copy
    // that was never counted.
    ++handOuts_[copy.InstanceId()];
}

uint64_t ObjectPoolManager::HandOutOf(const engine::SceneObject& copy) const {
    auto it = handOuts_.find(copy.InstanceId());
    return it != handOuts_.end() ? it->second : 0;
}

void ObjectPoolManager::StartTimedReturn(engine::SceneObject* obj, float activeDuration) {
    if (obj == nullptr || obj->IsDestroyed()) return;
    // The routine holds a Ref because the object can be destroyed during the wait.
    StartRoutine(UnspawnRoutine(engine::Ref<engine::SceneObject>(obj), activeDuration));
}

engine::Routine ObjectPoolManager::UnspawnRoutine(engine::Ref<engine::SceneObject> obj,
                                                  float activeDuration) {
    // A copy on its third use gives 3 here. If it goes back and out again during the wait, the
    // count is 4 and the routine ends without touching it.
    const uint64_t handOut = obj ? HandOutOf(*obj) : 0;
    auto stillSameUse = [&] { return obj && !obj->IsDestroyed() && HandOutOf(*obj) == handOut; };
    if (activeDuration > 0.0f) co_await engine::WaitSeconds{activeDuration};
    if (!stillSameUse()) co_return;
    obj->SetActive(false);
    co_await engine::WaitSeconds{1.0f};
    // Checked again, because the copy can also be reused or destroyed during this second.
    if (!stillSameUse()) co_return;
    _Unspawn(obj.Get());
}
