#pragma once

#include <cstdint>
#include <queue>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

struct FrameClock;

// Owns every running routine and resumes them at the points of the frame their waits name.
class RoutineScheduler {
  public:
    explicit RoutineScheduler(const FrameClock& clock);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Takes the routine over and runs it up to its first wait.
    RoutineHandle Start(Routine routine);
    // Ends a routine for good; a routine stopping itself runs on to its next wait, then ends.
    void Stop(RoutineHandle handle);
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    size_t RunningCount() const { return running_; }

    // After each fixed step: routines waiting for a physics step.
    void ResumeAfterPhysicsStep();
    // Once a frame after every OnFrame: frame, game-time, real-time and condition waits.
    void ResumeFrameWaits();

    void Enqueue(uint32_t slot, Routine::Handle leaf, detail::WaitRequest request);

  private:
    struct Slot {
        Routine::Handle root;
        Routine::Handle leaf;
        uint32_t generation = 0;
        bool alive = false;
        int depth = 0;  // > 0 while it is being resumed
    };
    struct Waiter {
        uint32_t slot;
        uint32_t generation;
        uint64_t since;  // frame or step count when it began to wait
    };
    struct TimedWaiter {
        double wakeAt;
        uint64_t order;
        Waiter waiter;
        bool operator>(const TimedWaiter& other) const {
            return wakeAt != other.wakeAt ? wakeAt > other.wakeAt : order > other.order;
        }
    };
    struct ConditionWaiter {
        Waiter waiter;
        std::function<bool()> condition;
    };
    using TimerQueue =
        std::priority_queue<TimedWaiter, std::vector<TimedWaiter>, std::greater<TimedWaiter>>;

    static const Waiter& WaiterOf(const Waiter& waiter) { return waiter; }
    static const Waiter& WaiterOf(const ConditionWaiter& entry) { return entry.waiter; }
    bool IsCurrent(const Waiter& waiter) const;
    template <class Entry, class IsDue>
    void ResumeWaiting(std::vector<Entry>& waiting, IsDue isDue);
    void Resume(uint32_t slot);
    void Release(uint32_t slot);
    void ResumeDueTimers(TimerQueue& queue, double now);

    const FrameClock& clock_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    size_t running_ = 0;
    uint64_t physicsSteps_ = 0;
    uint64_t timerOrder_ = 0;
    std::vector<Waiter> frameWaiters_;
    std::vector<Waiter> physicsWaiters_;
    std::vector<ConditionWaiter> conditionWaiters_;
    TimerQueue gameTimers_;
    TimerQueue realTimers_;
};

}  // namespace engine
