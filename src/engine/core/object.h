#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Object;

// Shared by an object and every handle to it. Teardown clears `target`, so a handle left behind
// reads empty instead of dangling.
struct LifeToken {
    Object* target = nullptr;
};

// Base of scene objects and components: identity and liveness, nothing else.
class Object {
  public:
    Object() : token_(std::make_shared<LifeToken>(LifeToken{this})), id_(NextId()) {}
    // A copy is a new object with an identity of its own.
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { token_->target = nullptr; }

    const std::shared_ptr<LifeToken>& Token() const { return token_; }
    uint64_t InstanceId() const { return id_; }

    // True from the moment destruction is requested, although the object lives until the end
    // of the frame.
    bool IsDestroyed() const { return destroyRequested_; }

  protected:
    void MarkDestroyRequested() { destroyRequested_ = true; }

  private:
    friend class World;
    static uint64_t NextId() {
        static uint64_t next = 0;  // identities only need to be unique within one run
        return ++next;
    }

    std::shared_ptr<LifeToken> token_;
    uint64_t id_;
    bool destroyRequested_ = false;
};

}  // namespace engine
