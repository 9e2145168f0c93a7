#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class RoutineScheduler;

// Identifies one running routine; stale once the routine has ended.
struct RoutineHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// A timed sequence written as a C++20 coroutine:
//   Routine Blink() { while (true) { Toggle(); co_await WaitSeconds{0.5f}; } }
// A routine does nothing until a component starts it (Component::StartRoutine). A routine may
// co_await another Routine, which then runs as part of it and ends with it.
class [[nodiscard]] Routine {
  public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        uint32_t slot = 0;
        std::coroutine_handle<> continuation;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine from another runs it inside the awaiting one.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            child.promise().scheduler = parent.promise().scheduler;
            child.promise().slot = parent.promise().slot;
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() & noexcept { return Awaiter{handle_}; }
    Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

  private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

enum class WaitKind : uint8_t { Frame, PhysicsStep, GameSeconds, RealSeconds, Until };

namespace detail {
struct WaitRequest {
    WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> condition;
};
// Files the awaiting routine with its scheduler; defined with the scheduler.
void Suspend(Routine::Handle leaf, WaitRequest request);
}  // namespace detail

// Resumes on the next frame, after every OnFrame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::Suspend(h, {WaitKind::Frame, 0.0, {}}); }
    void await_resume() const noexcept {}
};

// Resumes after the next fixed physics step (none happen at time scale 0).
struct NextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::Suspend(h, {WaitKind::PhysicsStep, 0.0, {}});
    }
    void await_resume() const noexcept {}
};

// Resumes on the first frame at which `seconds` of game (scaled) time have passed.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::Suspend(h, {WaitKind::GameSeconds, seconds, {}});
    }
    void await_resume() const noexcept {}
};

// Resumes on the first frame at which `seconds` of real (unscaled) time have passed.
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::Suspend(h, {WaitKind::RealSeconds, seconds, {}});
    }
    void await_resume() const noexcept {}
};

// Resumes on the first frame at which `condition` holds, polled once a frame; goes straight on
// when it holds already.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const {
        detail::Suspend(h, {WaitKind::Until, 0.0, condition});
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
