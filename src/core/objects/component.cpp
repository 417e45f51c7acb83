/*
 * Passes a component's delayed calls and routines to the scheduler of its world. The component
 * must already be attached, since the world is reached through its game object.
 */
#include "core/objects/component.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"

namespace core {

// Shares the name check below; -1 is the repeat rate given for a single call.
void Component::invoke(std::string_view method, float delay) { invokeRepeating(method, delay, -1); }

void Component::invokeRepeating(std::string_view method, float delay, float repeatRate) {
    const MethodInfo* m = classInfo().method(method);
    // An operation that takes an argument is refused like an unknown one, because a scheduled call
    // carries no value for it.
    if (!m || m->argument != ArgumentKind::None) {
        world().log().errorf("{} has no operation \"{}\" to call", classInfo().name, method);
        return;
    }
    world().scheduler().invoke(*this, *m, delay, repeatRate);
}

void Component::cancelInvoke() { world().scheduler().cancelInvoke(*this); }
void Component::cancelInvoke(std::string_view method) { world().scheduler().cancelInvoke(*this, method); }
bool Component::isInvoking() const { return world().scheduler().isInvoking(*this); }
bool Component::isInvoking(std::string_view method) const { return world().scheduler().isInvoking(*this, method); }
void Component::startRoutine(Routine routine) { world().scheduler().startRoutine(*this, std::move(routine)); }
void Component::stopAllRoutines() { world().scheduler().stopRoutines(*this); }

}  // namespace core
