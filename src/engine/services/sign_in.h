#pragma once

#include <functional>
#include <string>

namespace engine {

struct PlayerIdentity {
    std::string id;
    std::string name;

    bool operator==(const PlayerIdentity&) const = default;
};

class SignInService {
  public:
    using Done = std::function<void(bool success)>;

    virtual ~SignInService() = default;
    virtual void SignIn(Done done) = 0;
    virtual bool IsSignedIn() const = 0;
    // Empty until signed in.
    virtual PlayerIdentity Player() const = 0;
};

// Desktop default: there is no platform game service, so the local player is signed in at once.
class OfflineSignIn : public SignInService {
  public:
    void SignIn(Done done) override;
    bool IsSignedIn() const override { return signedIn_; }
    PlayerIdentity Player() const override;

  private:
    bool signedIn_ = false;
};

}  // namespace engine
