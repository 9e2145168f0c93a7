#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace engine {

class RewardedVideoService {
  public:
    using Done = std::function<void(bool watched)>;

    virtual ~RewardedVideoService() = default;
    virtual bool IsReady() const = 0;
    // `done` is called exactly once: watched to the end or not.
    virtual void Show(Done done) = 0;
};

// Desktop default. The presentation layer attaches a presenter that plays a short in-game
// overlay and calls back when it is watched or closed; without one the video counts as watched
// at once. Test mode fixes both answers and bypasses the presenter.
class DesktopRewardedVideo : public RewardedVideoService {
  public:
    using Presenter = std::function<void(Done finished)>;

    DesktopRewardedVideo();

    void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
    void SetTestMode(bool ready, bool watched);
    void ClearTestMode() { testAnswer_.reset(); }

    // Not ready while one is showing: there is only one overlay.
    bool IsReady() const override;
    // When not ready, `done(false)` is called at once.
    void Show(Done done) override;

  private:
    struct TestAnswer {
        bool ready;
        bool watched;
    };

    Presenter presenter_;
    std::optional<TestAnswer> testAnswer_;
    // Shared with the callback handed to the presenter, which may outlive this object.
    std::shared_ptr<bool> showing_;
};

}  // namespace engine
