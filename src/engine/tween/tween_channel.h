#pragma once

#include <functional>

#include <glm/gtc/quaternion.hpp>

namespace engine {

// The value a tween drives: it reads the start when the tween begins and writes the value
// for each eased progress.
class TweenChannel {
  public:
    virtual ~TweenChannel() = default;
    // Reads the start from the target; `relative` makes the end an offset from the start.
    virtual void Capture(bool relative) = 0;
    // Turns the tween around: the target jumps to the given value now and the tween runs from
    // there back to where the target was.
    virtual void MakeFrom(bool relative) = 0;
    // Writes start + change × (completedIncrements + eased).
    virtual void Apply(float eased, int completedIncrements) = 0;
};

// A tween of any value with + and × float: floats, vectors, colours.
template <class V>
class ValueChannel final : public TweenChannel {
  public:
    ValueChannel(std::function<V()> get, std::function<void(const V&)> set, V end)
        : get_(std::move(get)), set_(std::move(set)), end_(end) {}

    void Capture(bool relative) override {
        start_ = get_();
        change_ = relative ? end_ : end_ - start_;
    }
    void MakeFrom(bool relative) override {
        V current = get_();
        start_ = relative ? current + end_ : end_;
        change_ = current - start_;
        set_(start_);
    }
    void Apply(float eased, int completedIncrements) override {
        set_(start_ + change_ * (static_cast<float>(completedIncrements) + eased));
    }

  private:
    std::function<V()> get_;
    std::function<void(const V&)> set_;
    V end_;
    V start_{};
    V change_{};
};

// A rotation along the shortest arc. Relative ends are applied on top of the start.
class RotationChannel final : public TweenChannel {
  public:
    RotationChannel(std::function<glm::quat()> get, std::function<void(const glm::quat&)> set,
                    glm::quat end)
        : get_(std::move(get)), set_(std::move(set)), end_(end) {}

    void Capture(bool relative) override {
        start_ = get_();
        target_ = relative ? start_ * end_ : end_;
    }
    void MakeFrom(bool relative) override {
        glm::quat current = get_();
        start_ = relative ? current * end_ : end_;
        target_ = current;
        set_(start_);
    }
    void Apply(float eased, int completedIncrements) override {
        // Loops that add up: each increment turns by the whole step once more.
        glm::quat step = target_ * glm::inverse(start_);
        glm::quat from = start_;
        for (int i = 0; i < completedIncrements; ++i) from = step * from;
        set_(glm::normalize(glm::slerp(from, step * from, eased)));
    }

  private:
    std::function<glm::quat()> get_;
    std::function<void(const glm::quat&)> set_;
    glm::quat end_;
    glm::quat start_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat target_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
