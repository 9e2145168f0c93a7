/*
 * Runs coroutines in numbered slots and resumes each when the wait it filed comes due. Start runs
 * a routine to its first co_await, whose awaiter calls Suspend and so Enqueue, which files a
 * waiter in the list or timer queue for that kind of wait. The Resume functions called during the
 * frame take out due waiters and continue their routines, which usually file the next wait. Slots
 * are reused, so handles and waiters carry a generation that tells whether they still mean the
 * same routine.
 */
#include "engine/core/routine_scheduler.h"

#include <exception>
#include <iterator>
#include <utility>

#include "engine/core/frame_clock.h"

namespace engine {

// Rethrowing sends the exception out of `leaf.resume()` into RoutineScheduler::Resume. It does not
// pass through a routine that is awaiting this one.
void Routine::promise_type::unhandled_exception() {
    throw;
}

namespace detail {
// An awaited routine has copied the scheduler and slot of its parent, so a wait at any nesting
// depth is filed under the root's slot.
void Suspend(Routine::Handle leaf, WaitRequest request) {
    auto& promise = leaf.promise();
    promise.scheduler->Enqueue(promise.slot, leaf, std::move(request));
}
}  // namespace detail

RoutineScheduler::RoutineScheduler(const FrameClock& clock) : clock_(clock) {}

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

RoutineHandle RoutineScheduler::Start(Routine routine) {
    Routine::Handle root = routine.Release();
    if (!root) return {};
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& entry = slots_[slot];
    entry.root = root;
    entry.leaf = root;
    entry.alive = true;
    // Start and Release both advance the generation. A slot's first routine gets 1, its release
    // makes that 2 and the next routine gets 3, so an old handle with 1 no longer matches.
    entry.generation += 1;
    if (entry.generation == 0) entry.generation = 1;  // 0 marks an empty handle
    root.promise().scheduler = this;
    root.promise().slot = slot;
    ++running_;
    // Built before Resume, because the routine may start others and grow `slots_`, leaving `entry`
    // dangling. The handle is already stale on return if the routine ended without waiting.
    RoutineHandle handle{slot, entry.generation};
    Resume(slot);
    return handle;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (!handle || handle.slot >= slots_.size()) return false;
    const Slot& entry = slots_[handle.slot];
    return entry.alive && entry.generation == handle.generation;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return;
    Slot& entry = slots_[handle.slot];
    entry.alive = false;
    // A coroutine frame must not be destroyed while it is running. With depth above 0 the slot is
    // only marked, and Resume releases it once the routine suspends.
    if (entry.depth == 0) Release(handle.slot);
}

void RoutineScheduler::StopAll() {
    for (uint32_t slot = 0; slot < slots_.size(); ++slot) {
        if (slots_[slot].alive) Stop({slot, slots_[slot].generation});
    }
}

// All bookkeeping is done before the frame is destroyed, since destructors of the routine's locals
// may call back into the scheduler. `entry` must not be used after that point.
void RoutineScheduler::Release(uint32_t slot) {
    Slot& entry = slots_[slot];
    Routine::Handle root = std::exchange(entry.root, {});
    entry.leaf = {};
    entry.alive = false;
    entry.generation += 1;
    if (entry.generation == 0) entry.generation = 1;
    freeSlots_.push_back(slot);
    --running_;
    // Destroying the root frame also destroys any routine it is awaiting.
    if (root) root.destroy();
}

// Continues the innermost routine of the slot. When an awaited routine finishes, its parent
// carries on within the same resume call, until something waits or the root ends.
void RoutineScheduler::Resume(uint32_t slot) {
    Routine::Handle leaf = slots_[slot].leaf;
    slots_[slot].depth += 1;
    try {
        leaf.resume();
    } catch (...) {
        slots_[slot].depth -= 1;
        slots_[slot].alive = false;
        if (slots_[slot].depth == 0) Release(slot);
        throw;
    }
    // The routine may have started others: `slots_` can have grown, so index it afresh.
    Slot& entry = slots_[slot];
    entry.depth -= 1;
    if (entry.depth > 0) return;
    if (!entry.alive || entry.root.done()) {
        entry.alive = false;
        Release(slot);
    }
}

void RoutineScheduler::Enqueue(uint32_t slot, Routine::Handle leaf, detail::WaitRequest request) {
    Slot& entry = slots_[slot];
    // The innermost waiting routine is the one to resume next, not the root.
    entry.leaf = leaf;
    if (!entry.alive) return;  // stopped while running: it ends at this wait
    Waiter waiter{slot, entry.generation, 0};
    switch (request.kind) {
        case WaitKind::Frame:
            waiter.since = clock_.frameCount;
            frameWaiters_.push_back(waiter);
            break;
        case WaitKind::PhysicsStep:
            waiter.since = physicsSteps_;
            physicsWaiters_.push_back(waiter);
            break;
        case WaitKind::GameSeconds:
            waiter.since = clock_.frameCount;
            // The tolerance makes the wake time slightly early: 0.3 s from game time 1.0 is due at
            // 1.299999. `timerOrder_` lets timers with equal wake times resume in the order they
            // were filed.
            gameTimers_.push({clock_.gameTime + request.seconds - TimeTolerance(request.seconds),
                              timerOrder_++, waiter});
            break;
        case WaitKind::RealSeconds:
            waiter.since = clock_.frameCount;
            realTimers_.push({clock_.realTime + request.seconds - TimeTolerance(request.seconds),
                              timerOrder_++, waiter});
            break;
        case WaitKind::Until:
            waiter.since = clock_.frameCount;
            conditionWaiters_.push_back({waiter, std::move(request.condition)});
            break;
    }
}

// Stopping a routine leaves its waiters in the lists, and they are dropped here when their turn
// comes. The index stays valid because `slots_` never shrinks.
bool RoutineScheduler::IsCurrent(const Waiter& waiter) const {
    const Slot& entry = slots_[waiter.slot];
    return entry.alive && entry.generation == waiter.generation;
}

// Resumes the due entries of a wait list; entries not due yet stay listed. A routine that
// throws ends (see Resume); the entries not reached yet go back to the list before the
// exception travels on, so one failing routine costs the others nothing.
template <class Entry, class IsDue>
void RoutineScheduler::ResumeWaiting(std::vector<Entry>& waiting, IsDue isDue) {
    std::vector<Entry> batch;
    // Resumed routines file new waits into `waiting`, so the loop works on a list of its own that
    // cannot grow or move under it.
    batch.swap(waiting);
    size_t next = 0;
    try {
        for (; next < batch.size(); ++next) {
            const Waiter& waiter = WaiterOf(batch[next]);
            if (!IsCurrent(waiter)) continue;
            if (!isDue(batch[next])) {
                waiting.push_back(std::move(batch[next]));
                continue;
            }
            Resume(waiter.slot);
        }
    } catch (...) {
        // The failure may come from a condition rather than the routine: end that routine too.
        const Waiter& failed = WaiterOf(batch[next]);
        // If the routine itself threw, Resume has already released it and the outdated generation
        // makes this call do nothing.
        Stop({failed.slot, failed.generation});
        waiting.insert(waiting.begin(), std::make_move_iterator(batch.begin() + next + 1),
                       std::make_move_iterator(batch.end()));
        throw;
    }
}

void RoutineScheduler::ResumeAfterPhysicsStep() {
    // Counted first, so that waits filed before this step are due: one filed at count 4 resumes at
    // 5. A wait filed during this pass has 5 and holds until 6.
    ++physicsSteps_;
    ResumeWaiting(physicsWaiters_,
                  [this](const Waiter& waiter) { return waiter.since < physicsSteps_; });
}

// Every wait lasts at least until the next frame, even a wait of zero seconds.
void RoutineScheduler::ResumeDueTimers(TimerQueue& queue, double now) {
    std::vector<TimedWaiter> sameFrame;
    try {
        while (!queue.empty() && queue.top().wakeAt <= now) {
            TimedWaiter timer = queue.top();
            queue.pop();
            if (!IsCurrent(timer.waiter)) continue;
            if (timer.waiter.since >= clock_.frameCount) {
                // Set aside until the loop ends, because a timer pushed back at once would come
                // straight to the top again and the loop would not finish. A zero wait filed in
                // frame 10 resumes in frame 11.
                sameFrame.push_back(timer);
                continue;
            }
            Resume(timer.waiter.slot);
        }
    } catch (...) {
        for (const TimedWaiter& timer : sameFrame) queue.push(timer);
        throw;
    }
    for (const TimedWaiter& timer : sameFrame) queue.push(timer);
}

// The clock's `frameCount` must have advanced since the last call, or no wait is due. If a routine
// throws, the later groups are not reached in this call but stay filed for the next one.
void RoutineScheduler::ResumeFrameWaits() {
    ResumeWaiting(frameWaiters_,
                  [this](const Waiter& waiter) { return waiter.since < clock_.frameCount; });
    ResumeDueTimers(gameTimers_, clock_.gameTime);
    ResumeDueTimers(realTimers_, clock_.realTime);
    ResumeWaiting(conditionWaiters_, [this](const ConditionWaiter& entry) {
        // The frame test comes first, so a condition is not polled again in the frame in which its
        // wait was filed.
        return entry.waiter.since < clock_.frameCount && entry.condition();
    });
}

}  // namespace engine
