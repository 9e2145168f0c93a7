/*
 * Signs in at once without a network, setting signedIn_ before the callback so Player() already
 * answers there.
 */
#include "engine/services/sign_in.h"

namespace engine {

void OfflineSignIn::SignIn(Done done) {
    signedIn_ = true;
    if (done) done(true);
}

PlayerIdentity OfflineSignIn::Player() const {
    if (!signedIn_) return {};
    return PlayerIdentity{"local", "Player"};
}

}  // namespace engine
