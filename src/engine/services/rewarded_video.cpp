#include "engine/services/rewarded_video.h"

#include "engine/services/log.h"

namespace engine {

DesktopRewardedVideo::DesktopRewardedVideo() : showing_(std::make_shared<bool>(false)) {}

void DesktopRewardedVideo::SetTestMode(bool ready, bool watched) {
    testAnswer_ = TestAnswer{ready, watched};
}

bool DesktopRewardedVideo::IsReady() const {
    if (testAnswer_) return testAnswer_->ready;
    return !*showing_;
}

void DesktopRewardedVideo::Show(Done done) {
    if (!IsReady()) {
        Log::Warning("rewarded video: not ready");
        if (done) done(false);
        return;
    }
    if (testAnswer_) {
        if (done) done(testAnswer_->watched);
        return;
    }
    if (!presenter_) {
        if (done) done(true);
        return;
    }
    *showing_ = true;
    // A presenter that calls back twice (say, on close and again on teardown) must not pay the
    // reward twice.
    auto answered = std::make_shared<bool>(false);
    presenter_([showing = showing_, answered, done = std::move(done)](bool watched) {
        if (*answered) return;
        *answered = true;
        *showing = false;
        if (done) done(watched);
    });
}

}  // namespace engine
