/*
 * Keeps delayed method calls, delayed destructions and coroutines in three lists and works them
 * off against the world's scaled time. World::step calls runDue once per frame after Update, which
 * takes the lists in that order. Entries cancelled or finished meanwhile are only marked and are
 * erased after each loop, so the indexes in use stay valid.
 */
#include "core/objects/scheduler.hpp"

#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"

#include <algorithm>

namespace core {

Scheduler::~Scheduler() { clearAll(); }

void Scheduler::clearAll() {
    // The list holds bare coroutine handles, so clearing it without destroy() would leak each
    // suspended frame and its locals.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    calls_.clear();
    destructions_.clear();
}

void Scheduler::invoke(Component& owner, const MethodInfo& method, float delay, float repeatRate) {
    // A negative delay counts as 0, and a repeatRate of 0 or less means one run. The method's
    // address is kept, so the MethodInfo must outlive the call.
    calls_.push_back({&owner, &method, world_.time.time + std::max(0.0f, delay), repeatRate});
}

void Scheduler::cancelInvoke(const Component& owner) {
    for (Call& c : calls_)
        if (c.owner == &owner) c.cancelled = true;
}

void Scheduler::cancelInvoke(const Component& owner, std::string_view method) {
    for (Call& c : calls_)
        if (c.owner == &owner && c.method->name == method) c.cancelled = true;
}

bool Scheduler::isInvoking(const Component& owner) const {
    // A one-shot call is marked cancelled before its handler runs, so this is false inside that
    // handler unless another call is waiting.
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) { return !c.cancelled && c.owner == &owner; });
}

bool Scheduler::isInvoking(const Component& owner, std::string_view method) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return !c.cancelled && c.owner == &owner && c.method->name == method;
    });
}

void Scheduler::destroyLater(Object& target, float delay) {
    // Slot and generation stand in for a pointer, so a target that dies before the delay ends is
    // simply not found.
    destructions_.push_back({target.slot(), target.generation(), world_.time.time + delay});
}

void Scheduler::startRoutine(Component& owner, Routine routine) {
    // Ownership of the coroutine frame moves here. The body runs at once up to its first
    // suspension, inside the caller's own call.
    Routine::Handle handle = routine.release();
    if (!handle) return;
    handle.promise().time = &world_.time;
    routines_.push_back({&owner, handle});
    resume(routines_.back());
}

void Scheduler::stopRoutines(const Component& owner) {
    for (auto& r : routines_)
        if (r.owner == &owner && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
}

void Scheduler::resume(RunningRoutine& r) {
    // Copy: resuming may start routines and grow the list under us.
    Routine::Handle handle = r.handle;
    handle.resume();
    if (handle.done()) {
        // The entry is looked up by handle because r may refer to storage the vector has already
        // given up.
        for (auto& entry : routines_)
            if (entry.handle == handle) entry.handle = {};
        handle.destroy();
    }
}

void Scheduler::runDue() {
    const double now = world_.time.time;
    // Calls: a handler may schedule more, so walk by index over what is due now.
    for (size_t i = 0, n = calls_.size(); i < n; ++i) {
        if (calls_[i].cancelled || calls_[i].due > now) continue;
        Component* owner = calls_[i].owner.get();
        const MethodInfo* method = calls_[i].method;
        if (!owner || owner->destroyed_) {
            calls_[i].cancelled = true;
            continue;
        }
        // Stepping from the due time avoids drift: a call due at 2.0 with rate 0.5 that runs at
        // 2.1 is next due at 2.5. It runs at most once per frame.
        if (calls_[i].repeatRate > 0) calls_[i].due += calls_[i].repeatRate;
        else calls_[i].cancelled = true;
        method->call(*owner, {});
    }
    std::erase_if(calls_, [](const Call& c) { return c.cancelled; });

    for (size_t i = 0; i < destructions_.size(); ++i) {
        if (destructions_[i].due > now) continue;
        if (Object* target = Object::lookup(destructions_[i].slot, destructions_[i].generation)) world_.Destroy(target);
        // Generation 0 marks a finished entry.
        destructions_[i].generation = 0;
    }
    std::erase_if(destructions_, [](const Destruction& d) { return d.generation == 0; });

    // Routines started during this loop lie beyond n and already ran their first part in
    // startRoutine.
    for (size_t i = 0, n = routines_.size(); i < n; ++i) {
        if (!routines_[i].handle) continue;
        Component* owner = routines_[i].owner.get();
        if (!owner || owner->destroyed_) {
            routines_[i].handle.destroy();
            routines_[i].handle = {};
            continue;
        }
        if (routines_[i].handle.promise().ready()) resume(routines_[i]);
    }
    std::erase_if(routines_, [](const RunningRoutine& r) { return !r.handle; });
}

}  // namespace core
