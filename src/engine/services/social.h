#pragma once

#include <functional>

namespace engine {

class SocialService {
  public:
    using Done = std::function<void(bool ready)>;

    virtual ~SocialService() = default;
    virtual void Initialize(Done done) = 0;
    virtual bool IsReady() const = 0;
};

// Desktop default: nothing to connect to, so initialising always succeeds at once.
class OfflineSocial : public SocialService {
  public:
    void Initialize(Done done) override {
        ready_ = true;
        if (done) done(true);
    }
    bool IsReady() const override { return ready_; }

  private:
    bool ready_ = false;
};

}  // namespace engine
