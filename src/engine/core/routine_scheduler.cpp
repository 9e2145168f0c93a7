#include "engine/core/routine_scheduler.h"

#include <exception>
#include <utility>

#include "engine/core/frame_clock.h"

namespace engine {

namespace {
// Waits compare against clocks that are sums of frame times; this keeps "one second" from
// becoming one frame late through rounding.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

void Routine::promise_type::unhandled_exception() {
    throw;
}

namespace detail {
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
    entry.generation += 1;
    if (entry.generation == 0) entry.generation = 1;  // 0 marks an empty handle
    root.promise().scheduler = this;
    root.promise().slot = slot;
    ++running_;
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
    if (entry.depth == 0) Release(handle.slot);
}

void RoutineScheduler::StopAll() {
    for (uint32_t slot = 0; slot < slots_.size(); ++slot) {
        if (slots_[slot].alive) Stop({slot, slots_[slot].generation});
    }
}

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
            gameTimers_.push({clock_.gameTime + request.seconds, timerOrder_++, waiter});
            break;
        case WaitKind::RealSeconds:
            waiter.since = clock_.frameCount;
            realTimers_.push({clock_.realTime + request.seconds, timerOrder_++, waiter});
            break;
        case WaitKind::Until:
            waiter.since = clock_.frameCount;
            conditionWaiters_.push_back({waiter, std::move(request.condition)});
            break;
    }
}

bool RoutineScheduler::IsCurrent(const Waiter& waiter) const {
    const Slot& entry = slots_[waiter.slot];
    return entry.alive && entry.generation == waiter.generation;
}

void RoutineScheduler::ResumeAfterPhysicsStep() {
    ++physicsSteps_;
    std::vector<Waiter> due;
    due.swap(physicsWaiters_);
    for (const Waiter& waiter : due) {
        if (!IsCurrent(waiter)) continue;
        if (waiter.since >= physicsSteps_) {
            physicsWaiters_.push_back(waiter);
            continue;
        }
        Resume(waiter.slot);
    }
}

// Every wait lasts at least until the next frame, even a wait of zero seconds.
void RoutineScheduler::ResumeDueTimers(TimerQueue& queue, double now) {
    std::vector<TimedWaiter> sameFrame;
    while (!queue.empty() && queue.top().wakeAt <= now + kTimeEpsilon) {
        TimedWaiter timer = queue.top();
        queue.pop();
        if (!IsCurrent(timer.waiter)) continue;
        if (timer.waiter.since >= clock_.frameCount) {
            sameFrame.push_back(timer);
            continue;
        }
        Resume(timer.waiter.slot);
    }
    for (const TimedWaiter& timer : sameFrame) queue.push(timer);
}

void RoutineScheduler::ResumeFrameWaits() {
    std::vector<Waiter> frames;
    frames.swap(frameWaiters_);
    for (const Waiter& waiter : frames) {
        if (!IsCurrent(waiter)) continue;
        if (waiter.since >= clock_.frameCount) {
            frameWaiters_.push_back(waiter);
            continue;
        }
        Resume(waiter.slot);
    }
    ResumeDueTimers(gameTimers_, clock_.gameTime);
    ResumeDueTimers(realTimers_, clock_.realTime);

    std::vector<ConditionWaiter> conditions;
    conditions.swap(conditionWaiters_);
    for (ConditionWaiter& waiter : conditions) {
        if (!IsCurrent(waiter.waiter)) continue;
        if (waiter.waiter.since >= clock_.frameCount || !waiter.condition()) {
            conditionWaiters_.push_back(std::move(waiter));
            continue;
        }
        Resume(waiter.waiter.slot);
    }
}

}  // namespace engine
