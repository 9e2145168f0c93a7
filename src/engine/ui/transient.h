#pragma once

namespace engine::ui {

// Run-time state of a widget that a copy must not take over: a copy made while the original
// is hovered, pressed, focused or being dragged starts at rest, since no pointer ever reached
// the copy.
template <class T>
class Transient {
  public:
    Transient() = default;
    Transient(const Transient&) {}
    Transient& operator=(const Transient&) {
        value_ = T{};
        return *this;
    }
    Transient& operator=(const T& value) {
        value_ = value;
        return *this;
    }
    operator const T&() const { return value_; }
    T& Get() { return value_; }
    const T& Get() const { return value_; }

  private:
    T value_{};
};

}  // namespace engine::ui
